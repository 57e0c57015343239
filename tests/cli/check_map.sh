#!/bin/bash
# `morlit check` and `morlit map` on the demo, as a user runs them: the real
# binary, its exact output, its exit status, and the files it leaves.
set -u
morlit=$1
make_demo=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0
fail() {
  echo "FAIL: $*"
  fails=$((fails + 1))
}
# expect STATUS EXPECTED-STDOUT COMMAND...
expect() {
  local status=$1 want=$2
  shift 2
  local got rc
  got=$("$@" 2>"$tmp/err")
  rc=$?
  [ "$rc" -eq "$status" ] || fail "$* exited $rc, not $status ($(cat "$tmp/err"))"
  [ "$got" = "$want" ] || fail "$*: output"$'\n'"$got"$'\n'"not"$'\n'"$want"
}

"$make_demo" "$tmp" >/dev/null || fail "make_demo"
cd "$tmp" || exit 1

expect 0 "0 errors, 0 warnings" "$morlit" check DEMO.DAT --map DEMO.MAP
expect 0 "[]" "$morlit" check --format json DEMO.DAT

# Break a reference, as the editor could: ship 1's class 0.
cp DEMO.DAT BROKEN.DAT
printf '\000' | dd of=BROKEN.DAT bs=1 seek=17301 conv=notrunc status=none
head -c 500 DEMO.MAP >SHORT.MAP
before=$(md5sum BROKEN.DAT)
expect 1 'BROKEN.DAT: error: ships 1 "Seiryu": class 0 names no ship class
SHORT.MAP: warning: file: length 500 is below 8000
1 error, 1 warning' "$morlit" check BROKEN.DAT --map SHORT.MAP
[ "$(md5sum BROKEN.DAT)" = "$before" ] || fail "check changed the file"
expect 1 "SHORT.MAP: warning: file: length 500 is below 8000
0 errors, 1 warning" "$morlit" check --strict DEMO.DAT --map SHORT.MAP
expect 2 "0 errors, 0 warnings" "$morlit" check DEMO.DAT NONE.DAT
grep -qx "morlit: NONE.DAT: No such file or directory" "$tmp/err" || fail "missing file message"
expect 2 "" "$morlit" check --format yaml DEMO.DAT

# The map: SVG that parses, with every cell and the demo's twelve bases.
expect 0 "" "$morlit" map DEMO.MAP --scenario DEMO.DAT -o map.svg
if command -v xmllint >/dev/null; then
  xmllint --noout map.svg || fail "map.svg is not well-formed XML"
else
  echo "skipped: xmllint (libxml2-utils) not installed"
fi
[ "$(grep -c '<g class="base">' map.svg)" -eq 12 ] || fail "map.svg: not 12 bases"
[ "$(grep -c '<g class="task-force">' map.svg)" -eq 7 ] || fail "map.svg: not 7 task forces"
[ "$(grep -o 'height="8" fill=' map.svg | wc -l)" -eq 8000 ] || fail "map.svg: not 8000 cells"
grep -q '<title>12,12: 51</title>' map.svg || fail "map.svg: Takeshiro's airfield cell"
grep -q '>Takeshiro</text>' map.svg || fail "map.svg: Takeshiro's label"

expect 0 "" "$morlit" map DEMO.MAP -o map.png
[ "$(head -c 8 map.png | od -An -tx1 | tr -d ' ')" = "89504e470d0a1a0a" ] || fail "map.png: no PNG signature"
[ "$(od -An -tu1 -j16 -N8 map.png | tr -s ' ')" = " 0 0 3 32 0 0 2 128" ] || fail "map.png: not 800 x 640"
if command -v rsvg-convert >/dev/null; then
  rsvg-convert map.svg -o rendered.png || fail "rsvg-convert could not draw map.svg"
fi

# The terminal: drawn once with TERM's sequences, 40 lines of half blocks.
TERM=xterm-256color "$morlit" map DEMO.MAP --terminal >term.out 2>"$tmp/err" || fail "--terminal: $(cat "$tmp/err")"
[ "$(wc -l <term.out)" -eq 40 ] || fail "--terminal: not 40 lines"
grep -q $'\e\\[38;5;' term.out || fail "--terminal: no 256-colour sequence"
TERM=bogus-terminal "$morlit" map DEMO.MAP --terminal >/dev/null 2>&1
[ $? -eq 2 ] || fail "--terminal with an unknown TERM"

# Refusals leave no file behind.
expect 2 "" "$morlit" map DEMO.MAP -o map.gif
expect 2 "" "$morlit" map DEMO.MAP
expect 2 "" "$morlit" map NONE.MAP -o none.svg
[ ! -e map.gif ] && [ ! -e none.svg ] || fail "a refused map left a file"
[ -z "$(ls -A | grep '^\.')" ] || fail "a temporary file was left"

head -c 500 DEMO.MAP >S.MAP
expect 0 "" "$morlit" map S.MAP -o s.png
grep -qx "warning: S.MAP: length 500 is below 8000, the rest drawn as 0" "$tmp/err" || fail "short map warning"

[ "$fails" -eq 0 ] || { echo "$fails failed"; exit 1; }
echo "check_map: all passed"
