#!/usr/bin/env bash
# End-to-end runs of `morlit new` and `morlit import` on the real binary: a
# blank scenario, the export-edit-import round the README describes, the
# backup and `morlit diff NAME.bak NAME`, --dry-run, and the refusals with
# their status and the file left as it was.
# shellcheck source=lib/expect.bash
source "$(dirname "$0")/lib/expect.bash"
expect_out() { [ "$(cat "$T/out")" = "$1" ] || fail "printed: $(cat "$T/out")"; }

cd "$T" || exit 1

# new: blank files, never one over another.
expect 0 "" -- "$MORLIT" new NEW.DAT --map NEW.MAP
[ "$(stat -c %s NEW.DAT) $(stat -c %s NEW.MAP)" = "39160 8000" ] || fail "new: sizes"
[ -z "$(tr -d '\0' <NEW.DAT)" ] || fail "new: the scenario is not all zero bytes"
echo mine >MINE.MAP
expect 1 "morlit: MINE.MAP: exists already; not replaced" -- "$MORLIT" new OTHER.DAT --map MINE.MAP
[ -e OTHER.DAT ] && fail "new made the scenario beside an existing map"
[ "$(cat MINE.MAP)" = mine ] || fail "new changed an existing file"

# The round: export to CSV, change a column with a script, import, diff.
"$MAKE_DEMO" "$T" >/dev/null || { echo "make_demo failed"; exit 1; }
cp DEMO.DAT DEMO.ORIG
expect 0 "" -- "$MORLIT" export DEMO.DAT --format csv --region ships -o ships.csv
awk -F, 'BEGIN { OFS = "," } NR == 1 || $1 > 2 { print; next } { $4 = 30; print }' ships.csv |
  sed 's/$/\r/; s/\r\r$/\r/' >edited.csv
want='ships 1 "Seiryu": damage 0 -> 30
ships 2 "Kinkaku": damage 0 -> 30'
expect 0 "" -- "$MORLIT" import edited.csv DEMO.DAT --region ships --dry-run
expect_out "$want"
cmp -s DEMO.DAT DEMO.ORIG || fail "--dry-run wrote"
[ -e DEMO.DAT.bak ] && fail "--dry-run made a backup"
expect 0 "" -- "$MORLIT" import edited.csv DEMO.DAT --region ships
expect_out "$want"
cmp -s DEMO.DAT.bak DEMO.ORIG || fail "the backup is not the file from before"
expect 1 "" -- "$MORLIT" diff DEMO.DAT.bak DEMO.DAT
expect_out "$want"
# Again: nothing differs, nothing is said or written, the backup stays.
expect 0 "" -- "$MORLIT" import edited.csv DEMO.DAT --region ships
expect_out ""
cmp -s DEMO.DAT.bak DEMO.ORIG || fail "an import that changed nothing replaced the backup"
# Copying the backup back undoes it.
cp DEMO.DAT.bak DEMO.DAT
expect 0 "" -- "$MORLIT" diff DEMO.ORIG DEMO.DAT

# The map, from export's CSV with one cell changed.
expect 0 "" -- "$MORLIT" export DEMO.DAT --map DEMO.MAP --format csv -o csv
cp DEMO.MAP MAP.ORIG
awk -F, 'BEGIN { OFS = "," } NR == 3 { $5 = 24 } { print }' csv/map.csv >map.csv
old=$(awk -F, 'NR == 3 { print $5 }' csv/map.csv | tr -d '\r')
expect 0 "" -- "$MORLIT" import map.csv --map DEMO.MAP
expect_out "map 4,2: $old -> 24"
cmp -s DEMO.MAP.bak MAP.ORIG || fail "no backup of the map"

# Refusals: the status, the message, and the file as it was.
sum=$(cksum <DEMO.DAT)
printf 'number,damage\r\n1,30\r\n12,300\r\n' >ships.csv
expect 1 "morlit: ships.csv: line 3: ships 12: damage: 300 does not fit a byte (0-255)" -- \
  "$MORLIT" import ships.csv DEMO.DAT
printf '{"ships": [{"number": 1, "damage": 30}], "map": {"rows": [[1]]}}' >both.json
expect 2 "morlit: both.json: holds map cells: name the map file with --map MAP" -- \
  "$MORLIT" import both.json DEMO.DAT
expect 2 "morlit: NONE.DAT: No such file or directory" -- "$MORLIT" import ships.csv NONE.DAT
[ "$(cksum <DEMO.DAT)" = "$sum" ] || fail "a refused import changed the scenario"
ls -A | grep -q '^\.' && fail "a temporary file was left behind: $(ls -A | grep '^\.')"

[ "$fails" = 0 ] || exit 1
echo "import and new: all passed"
