#!/usr/bin/env bash
# End-to-end tests: the real program in a detached 80x25 tmux pane.
#
#   e2e.sh CASE MORLIT PROBE [ARG]
#
# Each run has its own tmux server on a private socket and its own work
# directory, so cases run in parallel; both go away on exit, failed or not.
# Inside the pane a wrapper records the terminal modes before and after the
# program, its exit status and its error output, then prints a prompt and
# stays.
set -u

CASE=$1
MORLIT=$2
PROBE=$3
ARG=${4:-}

WORK=$(mktemp -d "${TMPDIR:-/tmp}/morlit-e2e.XXXXXX") || exit 1
SOCK=$WORK/tmux.sock
PANE=t
trap 'tmux -S "$SOCK" kill-server >/dev/null 2>&1; rm -rf "$WORK"' EXIT

printf 'set -g status off\nset -g default-shell /bin/sh\n' >"$WORK/tmux.conf"

tm() { LC_ALL=C.UTF-8 tmux -S "$SOCK" -f "$WORK/tmux.conf" "$@"; }

fail() {
  echo "FAIL [$CASE]: $*"
  if [ -S "$SOCK" ]; then
    echo "--- pane:"
    tm capture-pane -p -t "$PANE" 2>/dev/null
    echo "---"
  fi
  [ -s "$WORK/stderr" ] && { echo "--- program's error output:"; cat "$WORK/stderr"; }
  exit 1
}

# start [VAR=value...] -- COMMAND...: runs COMMAND in the pane, in $WORK,
# with TERM=tmux-256color and a UTF-8 locale unless the VARs say otherwise.
start() {
  local envs=(TERM=tmux-256color LC_ALL=C.UTF-8)
  while [ "$1" != -- ]; do
    envs+=("$1")
    shift
  done
  shift
  cat >"$WORK/run.sh" <<'EOF'
cd "$(dirname "$0")"
stty -g >stty.before
env -u LINES -u COLUMNS "$@" 2>stderr
echo $? >status.tmp && mv status.tmp status
stty -g >stty.after
printf 'PROMPT$ '
# Alive until the server goes: a dead pane would scroll its screen.
exec sleep 600
EOF
  # The inner sh leaves its pid for the signal tests, then becomes COMMAND.
  local cmd
  # shellcheck disable=SC2016 # the inner sh expands it
  cmd=$(printf '%q ' sh "$WORK/run.sh" env "${envs[@]}" sh -c 'echo $$ >pid; exec "$0" "$@"' "$@")
  tm new-session -d -s "$PANE" -x 80 -y 25 "$cmd" || fail "cannot start tmux"
}

# until_true DESCRIPTION COMMAND...: polls COMMAND for up to 5 seconds.
until_true() {
  local what=$1
  shift
  for _ in $(seq 200); do
    "$@" && return 0
    sleep 0.025
  done
  fail "timed out waiting for $what"
}

row() { tm capture-pane -p -t "$PANE" -S "$1" -E "$1"; }
row_is() { [ "$(row "$1")" = "$2" ]; }
wait_row() { until_true "row $1 to read '$2' (it reads '$(row "$1")')" row_is "$1" "$2"; }
expect_row() { row_is "$1" "$2" || fail "row $1 reads '$(row "$1")', not '$2'"; }
pane_var() { tm display -p -t "$PANE" "#{$1}"; }
keys() { tm send-keys -t "$PANE" "$@"; }
text() { tm send-keys -t "$PANE" -l "$1"; }

# colour ROW COL: "fg bg bold" of a cell in terminal colour numbers, read from
# the attributes tmux reports (ASCII rows only: columns are bytes here).
colour() {
  tm capture-pane -p -e -N -t "$PANE" -S "$1" -E "$1" | LC_ALL=C awk -v want="$2" '
    {
      fg = "d"; bg = "d"; bold = 0; col = 0; s = $0
      while (length(s) > 0) {
        if (substr(s, 1, 2) == "\033[") {
          end = index(s, "m"); n = split(substr(s, 3, end - 3), p, ";"); s = substr(s, end + 1)
          if (n == 0) { n = 1; p[1] = 0 }
          for (i = 1; i <= n; i++) {
            v = p[i] + 0
            if (v == 0) { fg = "d"; bg = "d"; bold = 0 }
            else if (v == 1) bold = 1
            else if (v == 22) bold = 0
            else if (v >= 30 && v <= 37) fg = v - 30
            else if (v == 39) fg = "d"
            else if (v >= 40 && v <= 47) bg = v - 40
            else if (v == 49) bg = "d"
            else if (v >= 90 && v <= 97) fg = v - 82
            else if (v >= 100 && v <= 107) bg = v - 92
            else if ((v == 38 || v == 48) && p[i + 1] == 5) { if (v == 38) fg = p[i + 2] + 0; else bg = p[i + 2] + 0; i += 2 }
          }
          continue
        }
        if (col == want) { print fg, bg, bold; exit }
        col++; s = substr(s, 2)
      }
      print "none"
    }'
}
expect_colour() {
  local got
  got=$(colour "$1" "$2")
  [ "$got" = "$3" ] || fail "cell $1,$2 has colour '$got', not '$3'"
}

wait_exit() { until_true "the program to end" test -s "$WORK/status"; }
expect_status() {
  wait_exit
  local got
  got=$(cat "$WORK/status")
  [ "$got" = "$1" ] || fail "exit status $got, not $1"
}
# The terminal is as the program found it: same modes, normal screen.
expect_restored() {
  until_true "the wrapper to finish" test -s "$WORK/stty.after"
  cmp -s "$WORK/stty.before" "$WORK/stty.after" ||
    fail "terminal modes changed: $(cat "$WORK/stty.before") -> $(cat "$WORK/stty.after")"
  [ "$(pane_var alternate_on)" = 0 ] || fail "still on the alternate screen"
}

wait_file_prompt() {
  wait_row 21 "Choose File to edit (or q to quit):"
  wait_row 22 "?"
}

# A scenario file of our own: zeros, a date of 12:40 on 7 Dec '41, and two
# marker bytes that no edit may touch.
make_scenario() {
  head -c 39160 /dev/zero >"$WORK/SCEN.DAT"
  poke() { printf '%b' "\\$(printf '%03o' "$2")" | dd of="$WORK/SCEN.DAT" bs=1 seek="$1" conv=notrunc status=none; }
  poke 0 165
  poke 20000 90
  poke 39155 40
  poke 39156 12
  poke 39157 7
  poke 39158 12
  poke 39159 41
  cp "$WORK/SCEN.DAT" "$WORK/SCEN.ORIG"
}

case $CASE in

banner_and_quit)
  start -- "$MORLIT"
  wait_file_prompt
  expect_row 3 "MORLIT: TRELLIQ VARNOCK SCENARIO EDITOR"
  expect_row 4 "Version 1.0"
  expect_row 5 "by Ardmoth"
  [ -n "$(row 6)" ] || fail "no contact line on row 6"
  for r in 3 4 5 6; do expect_colour $r 0 "11 0 0"; done # yellow
  expect_colour 21 0 "15 0 0"                            # white
  expect_colour 22 0 "7 0 0"                             # "?" in the cleared colour
  [ "$(pane_var 'cursor_flag') $(pane_var 'cursor_x') $(pane_var 'cursor_y')" = "1 1 22" ] ||
    fail "cursor not shown after the \"?\""
  [ "$(pane_var alternate_on)" = 1 ] || fail "not on the alternate screen"
  text q
  keys Enter
  expect_status 0
  expect_restored
  # The farewell stays, as the last line before the shell's prompt.
  expect_row 0 "Thanks for using MORLIT editor!"
  expect_row 1 'PROMPT$'
  [ -s "$WORK/stderr" ] && fail "error output"
  ;;

invalid_name)
  start -- "$MORLIT"
  wait_file_prompt
  # Typed characters of code page 437 enter, others (the euro) are refused,
  # and the name shows in its glyphs.
  text "é½ß€x"
  wait_row 22 "?é½ßx"
  keys Enter
  wait_row 19 "This is an invalid file - please try again."
  expect_row 18 "é½ßx"
  expect_row 21 "Choose File to edit (or q to quit):"
  text q
  keys Enter
  expect_status 0
  expect_restored
  ;;

date_edit)
  make_scenario
  start -- "$MORLIT"
  wait_file_prompt
  text SCEN.DAT
  keys Enter
  wait_row 0 "Varnock Editor"
  expect_row 13 "(q)  Quit"
  expect_colour 0 0 "15 0 0"
  text h
  wait_row 0 "Varnock Date Editor:"
  expect_row 3 "(a)  Day:                7"
  expect_row 7 "(e)  Minute:            40"
  text a
  wait_row 22 "Enter Day"
  wait_row 23 "?"
  text 15
  keys Enter
  wait_row 3 "(a)  Day:               15"
  text q
  wait_row 0 "Varnock Editor"
  keys NPage # PgDn quits from the menu
  expect_status 0
  expect_restored
  expect_row 0 "Thanks for using MORLIT editor!"
  [ "$(stat -c %s "$WORK/SCEN.DAT")" = 39160 ] || fail "file length changed"
  # cmp counts offsets from 1 and prints bytes in octal: 15 is 17.
  diffs=$(cmp -l "$WORK/SCEN.ORIG" "$WORK/SCEN.DAT" | awk '{ print $1, $2, $3 }')
  [ "$diffs" = "39158 7 17" ] || fail "bytes changed: $diffs"
  ;;

resize)
  start -- "$MORLIT"
  wait_file_prompt
  tm resize-window -t "$PANE" -x 70 -y 20
  wait_row 0 "MORLIT needs a terminal of at least 80x25; this one is 70x20."
  expect_row 3 ""
  # Keys typed meanwhile are dropped, not entered.
  text x
  tm resize-window -t "$PANE" -x 40 -y 10
  wait_row 1 "80x25; this one is 40x10."
  tm resize-window -t "$PANE" -x 100 -y 30
  wait_row 3 "MORLIT: TRELLIQ VARNOCK SCENARIO EDITOR"
  expect_row 0 ""
  expect_row 21 "Choose File to edit (or q to quit):"
  expect_row 22 "?"
  expect_colour 3 0 "11 0 0"
  tm resize-window -t "$PANE" -x 80 -y 25
  text q
  keys Enter
  expect_status 0
  expect_restored
  expect_row 0 "Thanks for using MORLIT editor!"
  ;;

break_in_entry)
  start -- "$MORLIT"
  wait_file_prompt
  text abc
  wait_row 22 "?abc"
  keys C-c
  expect_status 130
  expect_restored
  expect_row 0 'PROMPT$'
  ;;

signal)
  # ARG: TERM, HUP or INT, which end the program cleanly, or ABRT, a fatal
  # one. Either way the program ends by that signal, terminal restored.
  start -- "$MORLIT"
  wait_file_prompt
  kill -s "$ARG" "$(cat "$WORK/pid")" || fail "cannot signal the program"
  expect_status $((128 + $(kill -l "$ARG")))
  expect_restored
  expect_row 0 'PROMPT$'
  ;;

command_line)
  out=$("$MORLIT" --help </dev/null 2>&1) || fail "--help failed"
  case $out in Usage:*) ;; *) fail "--help printed: $out" ;; esac
  out=$("$MORLIT" --version </dev/null 2>&1) || fail "--version failed"
  [ "$out" = "morlit $ARG" ] || fail "--version printed: $out"
  for args in "--bogus" "scenario.dat" "--help --version"; do
    # shellcheck disable=SC2086
    "$MORLIT" $args </dev/null >"$WORK/out" 2>"$WORK/err"
    rc=$?
    [ $rc = 2 ] || fail "'$args' gave status $rc"
    [ -s "$WORK/out" ] && fail "'$args' wrote to standard output"
    grep -q '^Usage:' "$WORK/err" || fail "'$args' printed no usage"
  done
  err=$("$MORLIT" </dev/null 2>&1)
  rc=$?
  [ $rc = 1 ] || fail "without a terminal: status $rc"
  [ "$err" = "morlit: standard input and output must be a terminal" ] || fail "without a terminal: $err"
  # An unknown terminal type is one line of error, and the terminal is left alone.
  start TERM=no-such-terminal -- "$MORLIT"
  expect_status 1
  expect_restored
  if [ "$(wc -l <"$WORK/stderr")" != 1 ] || ! grep -q 'no-such-terminal' "$WORK/stderr"; then
    fail "unknown terminal type reported as: $(cat "$WORK/stderr")"
  fi
  ;;

glyphs_unicode)
  # ARG: the TERM to run under.
  start TERM="$ARG" -- "$PROBE" 2
  wait_row 1 ' !"#$%&'"'"'()*+,-./0123456789:;<=>?'
  expect_row 0 " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
  expect_row 2 '@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_'
  expect_row 3 '`abcdefghijklmnopqrstuvwxyz{|}~⌂'
  expect_row 4 "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
  expect_row 5 "áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
  expect_row 6 "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
  expect_row 7 "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■"$'\xc2\xa0' # a no-break space
  # PC colours 0..15 in terminal numbering: red and blue bits swapped.
  pc_to_term=(0 4 2 6 1 5 3 7 8 12 10 14 9 13 11 15)
  for c in $(seq 0 15); do expect_colour 9 "$c" "${pc_to_term[$c]} 0 0"; done
  for b in $(seq 1 7); do expect_colour 9 $((19 + b)) "0 ${pc_to_term[$b]} 0"; done
  [ "$(pane_var 'cursor_flag') $(pane_var 'cursor_x') $(pane_var 'cursor_y')" = "1 5 20" ] ||
    fail "cursor not at the hint"
  for k in F1 F10 Home Up PPage Left Right End Down NPage IC DC Enter BSpace Escape Tab C-a; do
    keys "$k"
  done
  text "é€a"
  wait_row 13 "1.0 130.0 97.0"
  expect_row 11 "0.59 0.68 0.71 0.72 0.73 0.75 0.77 0.79"
  expect_row 12 "0.80 0.81 0.82 0.83 13.0 8.0 27.0 9.0"
  keys q
  expect_status 0
  expect_restored
  # Kept rows reach the normal screen as glyphs, trailing blanks cut.
  expect_row 0 " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
  expect_row 1 ' !"#$%&'"'"'()*+,-./0123456789:;<=>?'
  expect_row 2 'PROMPT$'
  ;;

glyphs_ascii)
  # No UTF-8 and an 8-colour terminal: ASCII stand-ins, bold for bright.
  start TERM=xterm LC_ALL=C -- "$PROBE" 0
  wait_row 1 ' !"#$%&'"'"'()*+,-./0123456789:;<=>?'
  for r in 0 4 5 6 7; do
    line=$(row $r)
    printf '%s' "$line" | LC_ALL=C grep -q '^[ -~]\{31,32\}$' || fail "row $r is not 32 ASCII glyphs: $line"
  done
  expect_row 4 "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"
  want=([1]="4 0 0" [4]="1 0 0" [14]="3 0 1" [15]="7 0 1")
  for c in "${!want[@]}"; do expect_colour 9 "$c" "${want[$c]}"; done
  keys q
  expect_status 0
  expect_restored
  ;;

*)
  fail "no such case"
  ;;
esac
echo "ok [$CASE${ARG:+ $ARG}]"
