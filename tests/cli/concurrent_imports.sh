#!/usr/bin/env bash
# Two imports of different fields of one scenario, started together, many
# rounds: every import that returned 0 has its change in the file, so
# neither lost the other's. The second waits for the first and reads the file
# as the first left it.
# shellcheck source=lib/expect.bash
source "$(dirname "$0")/lib/expect.bash"
cd "$T" || exit 1
"$MAKE_DEMO" "$T" >/dev/null || { echo "make_demo failed"; exit 1; }
cp DEMO.DAT DEMO.ORIG
byte() { od -An -tu1 -j "$1" -N1 DEMO.DAT | tr -d ' '; }

rounds=40
for round in $(seq $rounds); do
  cp DEMO.ORIG DEMO.DAT
  day=$((round % 28 + 1))
  hour=$((round % 23 + 1))
  printf '{"date": {"day": %d}}' $day >day.json
  printf 'hour\r\n%d\r\n' $hour >date.csv
  "$MORLIT" import day.json DEMO.DAT >day.out 2>day.err &
  a=$!
  "$MORLIT" import date.csv DEMO.DAT >hour.out 2>hour.err &
  b=$!
  wait $a
  sa=$?
  wait $b
  sb=$?
  [ $sa = 0 ] || fail "round $round: the day's import exited $sa: $(cat day.err)"
  [ $sb = 0 ] || fail "round $round: the hour's import exited $sb: $(cat hour.err)"
  [ $sa = 0 ] && [ "$(byte 39157)" != $day ] && fail "round $round: the day's change was lost"
  [ $sb = 0 ] && [ "$(byte 39156)" != $hour ] && fail "round $round: the hour's change was lost"
  [ "$(ls -A | grep -c '^\.DEMO')" = 0 ] || fail "round $round: a temporary file was left"
  [ $fails -gt 0 ] && break
done

[ $fails = 0 ] && echo "ok: $rounds rounds"
exit $((fails > 0))
