#!/usr/bin/env bash
# End-to-end runs of `morlit export` and `morlit diff` on the real binary:
# each format, --region, --all, the refusals with their status, and the git
# textconv driver the README describes.
# shellcheck source=lib/expect.bash
source "$(dirname "$0")/lib/expect.bash"

"$MAKE_DEMO" "$T" >/dev/null || { echo "make_demo failed"; exit 1; }
D=$T/DEMO.DAT
M=$T/DEMO.MAP
sum=$(cksum <"$D")

expect 0 "" -- "$MORLIT" export "$D" --map "$M"
[ "$(head -c 60 "$T/out")" = '{
  "format": "morlit-scenario",
  "version": 1,
  "date": {' ] || fail "JSON begins: $(head -3 "$T/out")"
grep -q '^  "map": {$' "$T/out" || fail "JSON has no map"
[ "$(grep -c '^      \[' "$T/out")" = 80 ] || fail "JSON map has not 80 rows"

expect 0 "" -- "$MORLIT" export "$D" --format text
grep -qx 'ships 1 "Seiryu"' "$T/out" || fail "text has no block of ship 1"
grep -qx '  class: 1 "Seiryu"' "$T/out" || fail "text has no class name of ship 1"
grep -qx '  base: 101 (ship 1 "Seiryu")' "$T/out" || fail "text has no carrier of an air unit"

expect 0 "" -- "$MORLIT" export "$D" --format csv --region ships -o "$T/ships.csv"
[ "$(head -1 "$T/ships.csv")" = $'number,name,class,damage,task_force,nationality,fuel,ammunition,available,fire_level,cargo\r' ] ||
  fail "CSV header: $(head -1 "$T/ships.csv")"
[ "$(tail -c 2 "$T/ships.csv" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "CSV does not end with CRLF"

expect 0 "" -- "$MORLIT" export "$D" --map "$M" --format csv -o "$T/csv/new"
[ "$(ls "$T/csv/new" | tr '\n' ' ')" = "air_units.csv aircraft.csv bases.csv date.csv map.csv ship_classes.csv ships.csv task_forces.csv weapons.csv " ] ||
  fail "CSV folder holds: $(ls "$T/csv/new")"
[ "$(wc -l <"$T/csv/new/map.csv")" = 80 ] || fail "map.csv has not 80 lines"

expect 0 "" -- "$MORLIT" export "$D" --format csv --region weapons --all
[ "$(wc -l <"$T/out")" = 100 ] || fail "--all: weapons CSV has $(wc -l <"$T/out") lines, not 100"

# Refusals: status 2, a message, nothing on standard output, the demo untouched.
mkfifo "$T/fifo"
expect 2 "morlit: $T/none: No such file or directory" -- "$MORLIT" export "$T/none"
expect 2 "morlit: $T: Is a directory" -- "$MORLIT" export "$T"
expect 2 "morlit: $T/fifo: not a regular file" -- "$MORLIT" export "$T/fifo"
expect 2 "morlit: --format: xml not in {json,csv,text}
Usage: morlit export [OPTIONS] SCENARIO
Try 'morlit export --help' for more." -- "$MORLIT" export "$D" --format xml
"$MORLIT" export "$D" --region ports >/dev/null 2>&1
[ $? = 2 ] || fail "--region ports not refused with 2"
[ "$(cksum <"$D")" = "$sum" ] || fail "export changed the scenario"

# Diff: a changed field, identical files, a missing file.
cp "$D" "$T/NEW.DAT"
printf '\036' | dd of="$T/NEW.DAT" bs=1 seek=$((18300 + 12)) conv=notrunc 2>/dev/null
expect 1 "" -- "$MORLIT" diff "$D" "$T/NEW.DAT"
[ "$(cat "$T/out")" = 'ships 12 "Nanatsuiwa": damage 0 -> 30' ] || fail "diff: $(cat "$T/out")"
expect 1 "" -- "$MORLIT" diff "$D" "$T/NEW.DAT" --format json
[ "$(cat "$T/out")" = '[
  {"region":"ships","number":12,"field":"damage","old":0,"new":30}
]' ] || fail "diff json: $(cat "$T/out")"
expect 0 "" -- "$MORLIT" diff "$D" "$D"
[ -s "$T/out" ] && fail "identical files gave output"
expect 0 "" -- "$MORLIT" diff --map "$M" "$M"
expect 2 "morlit: $T/none: No such file or directory" -- "$MORLIT" diff "$D" "$T/none"

# git shows a scenario's changed fields through the textconv driver.
if command -v git >/dev/null; then
  G=$T/repo
  git init -q "$G"
  cp "$D" "$G/DEMO.DAT"
  echo '*.DAT diff=morlit' >"$G/.gitattributes"
  git -C "$G" config diff.morlit.textconv "$MORLIT export --format text"
  git -C "$G" add . && git -C "$G" -c user.name=t -c user.email=t@example.org commit -qm demo
  cp "$T/NEW.DAT" "$G/DEMO.DAT"
  git -C "$G" diff -U0 | grep '^[-+] ' >"$T/gitdiff"
  [ "$(cat "$T/gitdiff")" = '-  damage: 0
+  damage: 30' ] || fail "git diff through textconv: $(cat "$T/gitdiff")"
fi

[ "$fails" = 0 ] || { echo "$fails failed"; exit 1; }
echo "all passed"
