#!/usr/bin/env bash
# Standard input and output on the real binary: `morlit import -` from a
# pipe (JSON, CSV with --region, CSV without it refused), `-o -` for export
# and map, and a terminal on standard input refused instead of waited on.
# shellcheck source=lib/expect.bash
source "$(dirname "$0")/lib/expect.bash"
expect_out() { [ "$(cat "$T/out")" = "$1" ] || fail "printed: $(cat "$T/out")"; }
# The byte of ship N's damage.
damage() { od -An -tu1 -j $((18300 + $1)) -N1 DEMO.DAT | tr -d ' '; }

cd "$T" || exit 1
"$MAKE_DEMO" "$T" >/dev/null || { echo "make_demo failed"; exit 1; }

# JSON from a pipe: the first character that is not white space is "{".
expect 0 "" -- "$MORLIT" import - DEMO.DAT --no-backup \
  < <(printf ' \r\n\t{"ships": [{"number": 3, "damage": 30}]}\n')
expect_out 'ships 3 "Hakucho": damage 0 -> 30'
[ "$(damage 3)" = 30 ] || fail "JSON from a pipe: ship 3's damage is $(damage 3)"

# CSV from a pipe takes its region from --region.
expect 0 "" -- "$MORLIT" import - DEMO.DAT --region ships --no-backup \
  < <(printf 'number,damage\r\n3,40\r\n')
expect_out 'ships 3 "Hakucho": damage 30 -> 40'
[ "$(damage 3)" = 40 ] || fail "CSV from a pipe: ship 3's damage is $(damage 3)"

# Without --region there is no name to take one from; nor from an empty input.
sum=$(cksum <DEMO.DAT)
for input in 'number,damage\r\n3,50\r\n' ''; do
  expect 2 "morlit: -: a CSV table on standard input needs --region KEY (there is no file name)" -- \
    "$MORLIT" import - DEMO.DAT < <(printf "$input")
  expect_out ""
done
[ "$(cksum <DEMO.DAT)" = "$sum" ] || fail "a refused import from a pipe changed the scenario"
[ -e DEMO.DAT.bak ] && fail "a refused import made a backup"

# A terminal on standard input is refused at once, not waited on. `script`
# gives the command a terminal of its own, with nothing ever typed into it.
timeout 20 script -qec "'$MORLIT' import - DEMO.DAT" /dev/null </dev/null >tty.out 2>&1
status=$?
[ "$status" = 2 ] || fail "import - on a terminal exited $status, not 2"
[ "$(tr -d '\r' <tty.out)" = "morlit: -: standard input is a terminal; pipe or redirect the input, or name a file" ] ||
  fail "import - on a terminal said: $(cat tty.out)"
[ "$(cksum <DEMO.DAT)" = "$sum" ] || fail "import - on a terminal changed the scenario"

# -o - is standard output, the same bytes as without -o.
for args in "" "--format csv --region ships" "--format text" "--map DEMO.MAP"; do
  # shellcheck disable=SC2086  # the words of $args are the options
  "$MORLIT" export DEMO.DAT $args >plain.out
  # shellcheck disable=SC2086
  expect 0 "" -- "$MORLIT" export DEMO.DAT $args -o -
  cmp -s "$T/out" plain.out || fail "export $args -o - differs from standard output"
done
# CSV of every region is a file a region: none of them can go to standard output.
expect 2 "morlit: -: CSV of every region is a file a region, and standard output takes one: give -o DIR, or --region KEY" -- \
  "$MORLIT" export DEMO.DAT --format csv -o -
expect_out ""
[ -e ./- ] && fail "export --format csv -o - made a file or folder named -"

# The map's picture on standard output is its SVG, as -o map.svg writes it.
expect 0 "" -- "$MORLIT" map DEMO.MAP --scenario DEMO.DAT -o map.svg
expect 0 "" -- "$MORLIT" map DEMO.MAP --scenario DEMO.DAT -o -
cmp -s "$T/out" map.svg || fail "map -o - is not the SVG that -o map.svg writes"

[ "$(cksum <DEMO.DAT)" = "$sum" ] || fail "export or map changed the scenario"
ls -A | grep -q '^\.' && fail "a temporary file was left behind: $(ls -A | grep '^\.')"

[ "$fails" = 0 ] || { echo "$fails failed"; exit 1; }
echo "standard input and output: all passed"
