#!/usr/bin/env bash
# End-to-end tests: the real program in a detached 80x25 tmux pane.
#
#   e2e.sh CASE MORLIT PROBE [ARG]
#
# Each run has its own tmux server on a private socket and its own work
# directory, so cases run in parallel; both go away on exit, failed or not.
# Inside the pane a wrapper records the terminal modes before and after the
# program, its exit status and its error output, then prints a prompt and
# stays. Helper programs other than PROBE are built beside it.
set -u

CASE=$1
MORLIT=$2
PROBE=$3
ARG=${4:-}

WORK=$(mktemp -d "${TMPDIR:-/tmp}/morlit-e2e.XXXXXX") || exit 1
SOCK=$WORK/tmux.sock
PANE=t
# A program still running when the server goes (a failed case) ends through
# its wrapper, which may write a file or two meanwhile: hence the retries.
cleanup() {
  tmux -S "$SOCK" kill-server >/dev/null 2>&1
  for _ in 1 2 3 4 5; do
    rm -rf "$WORK" 2>/dev/null && return
    sleep 0.1
  done
  rm -rf "$WORK"
}
trap cleanup EXIT

printf 'set -g status off\nset -g default-shell /bin/sh\n' >"$WORK/tmux.conf"

tm() { LC_ALL=C.UTF-8 tmux -S "$SOCK" -f "$WORK/tmux.conf" "$@"; }

# A second pane after the first server is gone. kill-server returns before
# that server has exited, and a client on the same socket meanwhile may
# reach the dying one ("server exited unexpectedly"): hence a new socket.
SERVERS=1
new_server() {
  tm kill-server
  SERVERS=$((SERVERS + 1))
  SOCK=$WORK/tmux.$SERVERS.sock
}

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
# With STREAM set, every byte the pane's programs write to the terminal is
# copied to that file, from the first one on.
STREAM=
start() {
  local envs=(TERM=tmux-256color LC_ALL=C.UTF-8)
  while [ "$1" != -- ]; do
    envs+=("$1")
    shift
  done
  shift
  cat >"$WORK/run.sh" <<'EOF'
cd "$(dirname "$0")"
# Held until the pane's output is being recorded.
while [ ! -e go ]; do sleep 0.01; done
# Crash cases write no core file.
ulimit -c 0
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
  if [ -n "$STREAM" ]; then
    tm pipe-pane -o -t "$PANE" "$(printf 'cat >>%q' "$STREAM")" || fail "cannot record the pane's output"
  fi
  TITLE=$(pane_var pane_title)
  touch "$WORK/go"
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
# The terminal is as the program found it: same modes, normal screen, the
# cursor shown, the cursor and keypad keys sending their normal codes.
expect_restored() {
  until_true "the wrapper to finish" test -s "$WORK/stty.after"
  cmp -s "$WORK/stty.before" "$WORK/stty.after" ||
    fail "terminal modes changed: $(cat "$WORK/stty.before") -> $(cat "$WORK/stty.after")"
  [ "$(pane_var alternate_on)" = 0 ] || fail "still on the alternate screen"
  [ "$(pane_var cursor_flag)" = 1 ] || fail "cursor left hidden"
  [ "$(pane_var keypad_cursor_flag) $(pane_var keypad_flag)" = "0 0" ] || fail "keypad left in application mode"
}

# The scenario of make_scenario, opened from the command line: the main menu.
start_on_menu() {
  start -- "$MORLIT" SCEN.DAT
  wait_row 0 "Varnock Editor"
}

# In the date editor: "a" and the day typed, up to Enter.
type_day() {
  text a
  wait_row 22 "Enter Day"
  wait_row 23 "?"
  text "$1"
  keys Enter
}

# From the date editor: the day set to 15, and back to the main menu.
set_day_15() {
  type_day 15
  wait_row 3 "(a)  Day:               15"
  text q
  wait_row 0 "Varnock Editor"
}

wait_file_prompt() {
  wait_row 21 "Choose File to edit (or q to quit):"
  wait_row 22 "?"
}

# From the file prompt to the main menu, on SCEN.DAT.
open_scenario() {
  wait_file_prompt
  text SCEN.DAT
  keys Enter
  wait_row 0 "Varnock Editor"
  wait_row 13 "(q)  Quit"
}

# wait_output DESCRIPTION TEXT COMMAND...: polls for up to 5 seconds until
# COMMAND prints TEXT.
wait_output() {
  local what=$1 want=$2
  shift 2
  for _ in $(seq 200); do
    [ "$("$@")" = "$want" ] && return 0
    sleep 0.025
  done
  fail "timed out waiting for $what; lines expected (<) and shown (>):
$(diff <(printf '%s\n' "$want") <(printf '%s\n' "$("$@")"))"
}

# wait_screen DESCRIPTION TEXT: polls for up to 5 seconds until the whole
# pane reads TEXT (rows without their trailing blanks).
wait_screen() { wait_output "$1" "$2" tm capture-pane -p -t "$PANE"; }

# The pane's modes that a stray control sequence could change.
modes() {
  tm display -p -t "$PANE" '#{alternate_on} #{cursor_flag} #{insert_flag} #{keypad_cursor_flag} #{keypad_flag} #{mouse_any_flag} #{wrap_flag} #{origin_flag} #{scroll_region_upper} #{scroll_region_lower} title=#{pane_title}'
}

# go_to PLACE: from the main menu to where the program is to wait: menu
# (there already), record (weapon 1 in the weapon editor), entry (its range
# entry, "30" typed) or list (the first page of the weapon number list).
go_to() {
  [ "$1" = menu ] && return
  text c
  wait_row 0 "Varnock Weapon Editor"
  wait_row 18 "(q)  Quit"
  case $1 in
  record) ;;
  entry)
    text c
    wait_row 20 "Enter new range:"
    wait_row 21 "?"
    text 30
    wait_row 21 "?30"
    ;;
  list)
    text v
    wait_row 23 "Press (s) to select a weapon or any other key to continue"
    wait_row 22 "    22"
    ;;
  *) fail "no such place: $1" ;;
  esac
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

# The glyphs of code page 437 as Unicode, 32 codes to a row: code 0 is a
# blank, 0xFF a no-break space.
CP437_ROWS=(
  " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
  ' !"#$%&'"'"'()*+,-./0123456789:;<=>?'
  '@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_'
  '`abcdefghijklmnopqrstuvwxyz{|}~⌂'
  "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
  "áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
  "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
  "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■"$'\xc2\xa0'
)

# glyphs CODE...: the glyphs of these codes, one after the other.
glyphs() {
  local LC_ALL=C.UTF-8 out='' code
  for code in "$@"; do out+=${CP437_ROWS[code / 32]:code % 32:1}; done
  printf '%s' "$out"
}
[ "$(glyphs 7 65 255 | LC_ALL=C wc -c)" = 6 ] || fail "bash cannot index UTF-8 text here"

# An interactive sh with job control in the pane, in $WORK, instead of the
# wrapper of start: Ctrl+Z and fg work as in a user's shell. Its prompt is
# "PROMPT$ ". Debian's sh leaves the terminal's modes alone, so what they
# are while the program is stopped is what the program left.
start_job_shell() {
  local cmd
  cmd=$(printf '%q ' env -u ENV -u LINES -u COLUMNS TERM=tmux-256color LC_ALL=C.UTF-8 \
    'PS1=PROMPT$ ' sh -i)
  tm new-session -d -s "$PANE" -x 80 -y 25 -c "$WORK" "$cmd" || fail "cannot start tmux"
  until_true "the shell's prompt" last_row_is 'PROMPT$'
}
last_row_is() { [ "$(tm capture-pane -p -t "$PANE" | sed '/^$/d' | tail -n 1)" = "$1" ]; }
shell_line() {
  text "$1"
  keys Enter
}

# run_job ARG...: the program with ARGs as the shell's foreground job, run
# by a script that becomes the program, or with JOB_EXEC empty one that
# waits for it; the job's pid in pid, its error output in stderr, the modes
# it found in stty.before.
JOB_EXEC="exec"
run_job() {
  shell_line "stty -g >stty.before"
  until_true "the modes before" test -s "$WORK/stty.before"
  # shellcheck disable=SC2016 # the job's sh expands it
  printf 'echo $$ >pid\n%s %q "$@"\n' "$JOB_EXEC" "$MORLIT" >"$WORK/job"
  shell_line "sh job $* 2>stderr"
}

# The job stopped and the shell's prompt under the line that says so, on the
# terminal as the program found it (see expect_restored).
expect_suspended() {
  until_true "the program to stop" stopped
  until_true "the shell's prompt" last_row_is 'PROMPT$'
  tm capture-pane -p -t "$PANE" | sed '/^$/d' | tail -n 2 | head -n 1 | grep -Eq '^\[1\] *\+ *Stopped' ||
    fail "the shell did not report the job stopped"
  rm -f "$WORK/stty.after"
  shell_line "stty -g >stty.after"
  expect_restored
}
# From /proc rather than ps, which a bare system lacks: the state follows
# the command's name in parentheses.
stopped() {
  local stat
  stat=$(sed 's/.*) //' "/proc/$(cat "$WORK/pid")/stat" 2>/dev/null) && [ "${stat%% *}" = T ]
}

# The job ended with status STATUS and left the terminal restored.
expect_job_status() {
  until_true "the shell's prompt" last_row_is 'PROMPT$'
  rm -f "$WORK/stty.after"
  # shellcheck disable=SC2016 # the shell expands it
  shell_line 'echo $? >status.tmp && mv status.tmp status; stty -g >stty.after'
  expect_status "$1"
  expect_restored
}

# Everything the pane shows: each cell's text and colours, the cursor (where
# it stands if it is shown) and the modes.
snapshot() {
  tm capture-pane -p -e -t "$PANE"
  [ "$(pane_var cursor_flag)" = 1 ] && tm display -p -t "$PANE" 'cursor at #{cursor_x},#{cursor_y}'
  modes
}
# SNAPSHOT set to the snapshot once the pane has stopped changing: the
# drawing may reach the pane in more than one piece.
take_snapshot() {
  local now
  SNAPSHOT=$(snapshot)
  for _ in $(seq 100); do
    sleep 0.05
    now=$(snapshot)
    [ "$now" = "$SNAPSHOT" ] && return 0
    SNAPSHOT=$now
  done
  fail "the pane kept changing"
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
  set_day_15
  keys NPage # PgDn quits from the menu
  expect_status 0
  expect_restored
  expect_row 0 "Thanks for using MORLIT editor!"
  [ "$(stat -c %s "$WORK/SCEN.DAT")" = 39160 ] || fail "file length changed"
  # cmp counts offsets from 1 and prints bytes in octal: 15 is 17.
  diffs=$(cmp -l "$WORK/SCEN.ORIG" "$WORK/SCEN.DAT" | awk '{ print $1, $2, $3 }')
  [ "$diffs" = "39158 7 17" ] || fail "bytes changed: $diffs"
  cmp -s "$WORK/SCEN.ORIG" "$WORK/SCEN.DAT.bak" || fail "no backup of the file from before"
  [ -s "$WORK/stderr" ] && fail "error output"
  ;;

backup_failed)
  # A folder stands where the copy would go: the edit is made all the same,
  # the bottom row says so at once in light red, until the next key, and one
  # line says it again once the screen is back.
  make_scenario
  mkdir -p "$WORK/SCEN.DAT.bak/in"
  start_on_menu
  text h
  wait_row 0 "Varnock Date Editor:"
  type_day 15
  wait_row 3 "(a)  Day:               15"
  wait_row 24 "no backup SCEN.DAT.bak: Is a directory"
  expect_colour 24 0 "9 0 0"
  text z
  wait_row 24 ""
  text q
  wait_row 0 "Varnock Editor"
  text q
  expect_status 0
  expect_restored
  [ "$(cat "$WORK/stderr")" = "morlit: SCEN.DAT: no backup: Is a directory" ] ||
    fail "reported as: $(cat "$WORK/stderr")"
  ls -A "$WORK" | grep -q '^\.SCEN' && fail "a temporary file was left behind"
  ;;

open_from_command_line)
  # Straight to the main menu; "j" still leads to the file prompt.
  make_scenario
  start_on_menu
  expect_row 13 "(q)  Quit"
  expect_colour 0 0 "15 0 0"
  expect_row 21 ""
  text h
  wait_row 0 "Varnock Date Editor:"
  expect_row 3 "(a)  Day:                7"
  text q
  wait_row 0 "Varnock Editor"
  text j
  wait_file_prompt
  text q
  keys Enter
  expect_status 0
  expect_restored
  [ -s "$WORK/stderr" ] && fail "error output"
  cmp -s "$WORK/SCEN.ORIG" "$WORK/SCEN.DAT" || fail "the scenario changed"
  ;;

resize)
  start -- "$MORLIT"
  wait_file_prompt
  tm resize-window -t "$PANE" -x 70 -y 20
  wait_row 0 "MORLIT needs a terminal of at least 80x25; this one is 70x20."
  expect_row 3 ""
  # In the PC's light grey on black, not the terminal's own colours.
  expect_colour 0 0 "7 0 0"
  expect_colour 0 6 "7 0 0"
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
  # ARG: [PLACE.]SIGNAL. PLACE is where the program waits when the signal
  # comes: prompt (the file name entry; the default), menu (the main menu),
  # entry (the weapon editor's range entry, part typed) or list (the weapon
  # number list). TERM, HUP, INT and QUIT end the program cleanly, SEGV and
  # ABRT are fatal. Either way the program ends by that signal, the terminal
  # restored and the file untouched.
  place=prompt
  sig=$ARG
  if [[ $ARG == *.* ]]; then
    place=${ARG%%.*}
    sig=${ARG#*.}
  fi
  make_scenario
  # A sanitizer would report a SEGV itself, and exit, instead of dying by it.
  start ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0" -- "$MORLIT"
  case $place in
  prompt) wait_file_prompt ;;
  *)
    open_scenario
    go_to "$place"
    ;;
  esac
  [ "$(pane_var alternate_on)" = 1 ] || fail "not on the alternate screen"
  kill -s "$sig" "$(cat "$WORK/pid")" || fail "cannot signal the program"
  expect_status $((128 + $(kill -l "$sig")))
  expect_restored
  expect_row 0 'PROMPT$'
  cmp -s "$WORK/SCEN.ORIG" "$WORK/SCEN.DAT" || fail "the scenario file changed"
  ;;

fault)
  # A real memory fault, not a sent signal: the terminal layer's handler
  # gives the terminal back, the fault recurs and kills the program.
  start ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0" -- "$(dirname "$PROBE")/fault_probe"
  wait_row 0 ready
  [ "$(pane_var alternate_on) $(pane_var cursor_flag)" = "1 0" ] ||
    fail "not on the alternate screen with the cursor hidden"
  text s
  expect_status $((128 + $(kill -l SEGV)))
  expect_restored
  expect_row 0 'PROMPT$'
  ;;

names_raw)
  # Ship names that hold every byte 0x01..0xFF, among them whole control
  # sequences (set the title, leave the alternate screen, 8-bit C1 codes):
  # they show as glyphs, and none of their bytes reaches the terminal.
  # Ship 1: ESC ] 2 ; HACKED BEL, SO, SI, CR, LF.
  order=(27 93 50 59 72 65 67 75 69 68 7 14 15 13 10)
  # Ship 2: CSI ? 1049 l as one 8-bit byte, then DCS, OSC, ST, SOS, PM, APC,
  # NEL and BS.
  order+=(155 63 49 48 52 57 108 144 157 156 152 158 159 133 8)
  # Ships 3..17: the other codes in order.
  for c in $(seq 255); do
    [[ " ${order[*]} " == *" $c "* ]] || order+=("$c")
  done
  [ "$(printf '%s\n' "${order[@]}" | sort -u | wc -l)" = 255 ] || fail "fixture: codes repeat"
  head -c 39160 /dev/zero >"$WORK/SCEN.DAT"
  # Every 15-byte slot full, so no NUL ends a name early.
  bytes=
  for c in "${order[@]}"; do bytes+=$(printf '\\%03o' "$c"); done
  # shellcheck disable=SC2059 # the octal escapes are the point
  printf "$bytes" | dd of="$WORK/SCEN.DAT" bs=1 seek=$((9800 + 15)) conv=notrunc status=none
  cp "$WORK/SCEN.DAT" "$WORK/SCEN.ORIG"
  names=("")
  for n in $(seq 17); do names+=("$(glyphs "${order[@]:15 * (n - 1):15}")"); done

  # The record screen of ship N named NAME in an otherwise empty file.
  ship_screen() {
    printf '%s\n' "Varnock Ship Editor" ""
    printf '%-20s%6d\n' "Ship Number:" "$1"
    printf '%-22s%s\n' "(a)  Ship Name:" "$2"
    printf '%-20s%6d\n' "(b)  Class" 0 "(c)  Damage" 0
    printf '%-20s%6d    %s\n' "(d)  Task Force" 0 Unassigned
    printf '%-20s%6d\n' "(e)  Nationality" 0 "(f)  Fuel" 0 "(g)  Ammunition" 0
    printf '%-20s%6d    %6d  /  %s\n' "(h)  Available" 0 1 1942
    printf '%-20s%6d\n' "(i)  Fire Level" 0 "(j)  Cargo" 0
    printf '%s\n' "" "" "(n)  Next Ship" "(l)  Last Ship" "(s)  Select Ship by Number" \
      "(v)  View Ship Number List" "(w)  View Ship Class List" \
      "(z)  Unassign all ships from task forces" "(q)  Quit"
  }
  # The first page of the ship number list.
  ship_list() {
    echo
    for n in $(seq 22); do
      if [ "$n" -le 17 ]; then
        printf '%6d%9s%sTF%6d\n' "$n" "" "${names[n]}" 0
      else
        printf '%6d%24sTF%6d\n' "$n" "" 0
      fi
    done
    echo "Press (s) to select a unit or any other key to continue"
  }

  STREAM=$WORK/stream
  start -- "$MORLIT"
  open_scenario
  before=$(modes)
  [ "$before" = "1 0 0 1 1 0 1 0 0 24 title=$TITLE" ] || fail "modes at the main menu: $before"
  text b
  for n in $(seq 17); do
    [ "$n" = 1 ] || text n
    wait_screen "ship $n" "$(ship_screen "$n" "${names[n]}" | sed 's/ *$//')"
    expect_colour 3 22 "15 0 0"
    [ "$(modes)" = "$before" ] || fail "ship $n changed the modes: $(modes)"
  done
  text v
  wait_screen "the ship number list" "$(ship_list)"
  for r in 1 2 10 11 17; do expect_colour $r 0 "11 0 0"; done # yellow
  [ "$(modes)" = "$before" ] || fail "the list changed the modes: $(modes)"
  text s
  wait_row 23 "Enter Ship Number"
  wait_row 24 "?"
  text 2
  keys Enter
  wait_screen "ship 2 again" "$(ship_screen 2 "${names[2]}")"
  text q
  wait_row 0 "Varnock Editor"
  text q
  expect_status 0
  expect_restored
  expect_row 0 "Thanks for using MORLIT editor!"
  [ "$(pane_var pane_title)" = "$TITLE" ] || fail "pane title changed to '$(pane_var pane_title)'"
  cmp -s "$WORK/SCEN.ORIG" "$WORK/SCEN.DAT" || fail "the scenario file changed"

  # Now the bytes themselves, all of them, through the shell's prompt.
  until_true "the recorded output to end" grep -q 'PROMPT\$' "$STREAM"
  iconv -f UTF-8 -t UTF-32 "$STREAM" >/dev/null 2>&1 ||
    fail "the output is not UTF-8: raw 8-bit bytes reached the terminal"
  # As hex words; tmux-256color's own attribute resets end "m" SI (back to
  # the normal character set), the only SI that may be sent.
  od -An -v -tx1 "$STREAM" | tr -s ' \n' '  ' | sed 's/ 6d 0f/ 6d/g; s/$/ /' >"$WORK/stream.hex"
  for check in "07:a BEL" "1b 5d:an OSC" "1b 50:a DCS" "1b 58:an SOS" "1b 5e:a PM" "1b 5f:an APC" \
    "0e:an SO" "0f:an SI" "c2 [89][0-9a-f]:a C1 control"; do
    if grep -Eq " ${check%%:*} " "$WORK/stream.hex"; then fail "the program sent ${check#*:}"; fi
  done
  ;;

command_line)
  out=$("$MORLIT" --help </dev/null 2>&1) || fail "--help failed"
  case $out in Usage:*) ;; *) fail "--help printed: $out" ;; esac
  out=$("$MORLIT" --version </dev/null 2>&1) || fail "--version failed"
  [ "$out" = "morlit $ARG" ] || fail "--version printed: $out"
  for args in "--bogus" "a.dat b.dat"; do
    # shellcheck disable=SC2086
    "$MORLIT" $args </dev/null >"$WORK/out" 2>"$WORK/err"
    rc=$?
    [ $rc = 2 ] || fail "'$args' gave status $rc"
    [ -s "$WORK/out" ] && fail "'$args' wrote to standard output"
    grep -q '^Usage:' "$WORK/err" || fail "'$args' printed no usage"
  done
  # A scenario that fails the file check: one line, before any terminal check.
  (cd "$WORK" && "$MORLIT" scenario.dat </dev/null >out 2>err)
  rc=$?
  [ $rc = 1 ] || fail "'scenario.dat' gave status $rc"
  [ -s "$WORK/out" ] && fail "'scenario.dat' wrote to standard output"
  [ "$(cat "$WORK/err")" = "morlit: scenario.dat: no such ordinary file" ] ||
    fail "'scenario.dat' printed: $(cat "$WORK/err")"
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
  wait_row 1 "${CP437_ROWS[1]}"
  for r in 0 2 3 4 5 6 7; do expect_row $r "${CP437_ROWS[$r]}"; done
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
  expect_row 0 "${CP437_ROWS[0]}"
  expect_row 1 "${CP437_ROWS[1]}"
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

import_beside)
  # An import in another terminal while the editor holds the file: refused at
  # once, nothing written, no backup made. After "q" it lands; after the
  # editor is killed with -9 it lands at once, with no stale lock left.
  make_scenario
  printf '{"date": {"hour": 3}}' >"$WORK/hour.json"
  importing() { "$MORLIT" import "$WORK/hour.json" "$WORK/SCEN.DAT" >"$WORK/import.out" 2>"$WORK/import.err"; }
  refused() {
    importing
    local got=$?
    [ $got = 2 ] || fail "import beside the editor: status $got"
    [ "$(cat "$WORK/import.err")" = "morlit: $WORK/SCEN.DAT: open in the editor; quit it there first" ] ||
      fail "import beside the editor said: $(cat "$WORK/import.err")"
    cmp -s "$WORK/SCEN.ORIG" "$WORK/SCEN.DAT" || fail "the refused import wrote"
    [ "$(ls -A "$WORK" | grep -c SCEN)" = 2 ] || fail "the refused import left files: $(ls -A "$WORK")"
  }
  start_on_menu
  text b
  wait_row 0 "Varnock Ship Editor"
  refused
  text q
  wait_row 0 "Varnock Editor"
  text q
  expect_status 0
  importing || fail "import after q: status $?, $(cat "$WORK/import.err")"
  [ "$(cat "$WORK/import.out")" = "date: hour 12 -> 3" ] || fail "import said: $(cat "$WORK/import.out")"
  # Again with the editor killed.
  cp "$WORK/SCEN.ORIG" "$WORK/SCEN.DAT"
  rm -f "$WORK/SCEN.DAT.bak" "$WORK/status" "$WORK/pid"
  new_server
  start -- "$MORLIT" SCEN.DAT
  wait_row 0 "Varnock Editor"
  refused
  kill -9 "$(cat "$WORK/pid")"
  expect_status 137
  importing || fail "import after kill -9: status $?, $(cat "$WORK/import.err")"
  ;;

second_editor)
  # A second editor named on the command line: refused before the screen.
  make_scenario
  start_on_menu
  (cd "$WORK" && "$MORLIT" SCEN.DAT </dev/null >second.out 2>second.err)
  got=$?
  [ $got = 1 ] || fail "second editor: status $got"
  [ "$(cat "$WORK/second.err")" = "morlit: SCEN.DAT: open in another editor" ] ||
    fail "second editor said: $(cat "$WORK/second.err")"
  [ -s "$WORK/second.out" ] && fail "second editor wrote to the terminal"
  text q
  expect_status 0
  cmp -s "$WORK/SCEN.ORIG" "$WORK/SCEN.DAT" || fail "the scenario changed"
  ;;

replaced_and_gone)
  # Another program saves the file as many do, a new file renamed over it:
  # the edit goes into the new file, beside that program's bytes, and the
  # bottom row says so. Then the file is deleted: nothing is written and no
  # file is made.
  make_scenario
  start_on_menu
  text h
  wait_row 0 "Varnock Date Editor:"
  cp "$WORK/SCEN.DAT" "$WORK/theirs"
  printf 'T' | dd of="$WORK/theirs" bs=1 seek=30000 conv=notrunc status=none
  ln "$WORK/SCEN.DAT" "$WORK/SCEN.OLD"
  mv "$WORK/theirs" "$WORK/SCEN.DAT"
  type_day 15
  wait_row 24 "SCEN.DAT was replaced by another program; now editing the new file"
  expect_colour 24 0 "9 0 0"
  expect_row 3 "(a)  Day:               15"
  [ "$(od -An -tu1 -j 39157 -N1 "$WORK/SCEN.DAT" | tr -d ' ')" = 15 ] || fail "the day is not in the new file"
  [ "$(od -An -c -j 30000 -N1 "$WORK/SCEN.DAT" | tr -d ' ')" = T ] || fail "the other program's byte is gone"
  cmp -s "$WORK/SCEN.ORIG" "$WORK/SCEN.OLD" || fail "the old file was written"
  text z
  wait_row 24 ""
  rm "$WORK/SCEN.DAT"
  type_day 16
  wait_row 24 "SCEN.DAT is gone; the change was not written"
  expect_colour 24 0 "9 0 0"
  expect_row 3 "(a)  Day:               15"
  text q
  wait_row 0 "Varnock Editor"
  text q
  expect_status 0
  expect_restored
  [ -e "$WORK/SCEN.DAT" ] && fail "the deleted file was made again"
  ;;

followed_by_every_editor)
  # An import into a copy, renamed over the file while the weapon editor
  # shows it: the weapon's change goes into the new file and says so; the
  # ship editor, on the main program's handle, then shows the new file's
  # damage, and says nothing more.
  make_scenario
  printf '{"ships":[{"number":1,"damage":30}]}' >"$WORK/old.json"
  printf '{"ships":[{"number":1,"damage":66}]}' >"$WORK/new.json"
  "$MORLIT" import "$WORK/old.json" "$WORK/SCEN.DAT" >/dev/null || fail "import of damage 30"
  start_on_menu
  text c
  wait_row 0 "Varnock Weapon Editor"
  cp "$WORK/SCEN.DAT" "$WORK/COPY.DAT"
  "$MORLIT" import "$WORK/new.json" "$WORK/COPY.DAT" >/dev/null || fail "import into the copy"
  mv "$WORK/COPY.DAT" "$WORK/SCEN.DAT"
  text b
  wait_row 19 "?"
  text 5
  keys Enter
  wait_row 24 "SCEN.DAT was replaced by another program; now editing the new file"
  expect_colour 24 0 "9 0 0"
  text q
  wait_row 0 "Varnock Editor"
  text b
  wait_row 0 "Varnock Ship Editor"
  wait_row 5 "$(printf '%-20s%6s' '(c)  Damage' 66)"
  expect_row 24 ""
  text q
  wait_row 0 "Varnock Editor"
  text q
  expect_status 0
  "$MORLIT" export "$WORK/SCEN.DAT" --format text | grep -qx '  warhead: 5' || fail "the warhead is not in the new file"
  "$MORLIT" export "$WORK/SCEN.DAT" --format text | grep -qx '  damage: 66' || fail "the new file's damage is gone"
  ;;

write_failed)
  # Past the file size limit every write fails (EFBIG, the signal ignored):
  # the bottom row says so, and the screen shows what the file holds.
  make_scenario
  start -- sh -c 'trap "" XFSZ; ulimit -f 20; exec "$0" --no-backup SCEN.DAT' "$MORLIT"
  wait_row 0 "Varnock Editor"
  text h
  wait_row 0 "Varnock Date Editor:"
  type_day 15
  wait_row 24 "SCEN.DAT: the change was not written: File too large"
  expect_colour 24 0 "9 0 0"
  expect_row 3 "(a)  Day:                7"
  text q
  wait_row 0 "Varnock Editor"
  text q
  expect_status 0
  cmp -s "$WORK/SCEN.ORIG" "$WORK/SCEN.DAT" || fail "the scenario changed"
  ;;

durable)
  # Each change is flushed to disk before the screen shows it: a pwrite of
  # the day, then an fdatasync of that descriptor.
  command -v strace >/dev/null || { echo "skipped [$CASE]: no strace"; exit 77; }
  make_scenario
  # LeakSanitizer cannot run under ptrace, and would end the program with 1.
  start ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" -- \
    strace -f -qq -o "$WORK/trace" -e trace=pwrite64,fdatasync "$MORLIT" --no-backup SCEN.DAT
  wait_row 0 "Varnock Editor"
  text h
  wait_row 0 "Varnock Date Editor:"
  set_day_15
  text q
  expect_status 0
  # Lines as "PID  CALL(ARGS) = RESULT", the PID padded when it is short.
  calls=$(sed -n 's/^[0-9]\+ \+\(pwrite64\)(\([0-9]*\), .*, \([0-9]*\)) *= .*/\1 \2 \3/p; s/^[0-9]\+ \+\(fdatasync\)(\([0-9]*\)) *= 0/\1 \2/p' "$WORK/trace")
  fd=$(printf '%s\n' "$calls" | awk '$1 == "pwrite64" && $3 == 39157 { print $2 }')
  [ -n "$fd" ] || fail "no write of the day: $(cat "$WORK/trace")"
  [ "$(printf '%s\n' "$calls" | grep -A1 "^pwrite64 $fd 39157$" | tail -1)" = "fdatasync $fd" ] ||
    fail "the write is not flushed: $calls"
  ;;

suspend)
  # ARG: PLACE[.HOW]. At PLACE (see go_to), Ctrl+Z hands the terminal back
  # to the shell restored and stops the program; fg brings back its screen
  # exactly as it was, cell for cell and colour for colour, the cursor where
  # it stood. HOW: TSTP, SIGTSTP sent from outside instead of Ctrl+Z;
  # script, the program run by a script that waits for it (the whole job
  # stops); bg, the job continued in the background first, where it stops
  # again before it writes to the shell's screen.
  place=${ARG%%.*}
  how=
  [[ $ARG == *.* ]] && how=${ARG#*.}
  make_scenario
  start_job_shell
  [ "$how" = script ] && JOB_EXEC=
  run_job SCEN.DAT
  wait_row 0 "Varnock Editor"
  wait_row 13 "(q)  Quit"
  go_to "$place"
  take_snapshot
  before=$SNAPSHOT
  if [ "$how" = TSTP ]; then
    kill -s TSTP "$(cat "$WORK/pid")" || fail "cannot signal the program"
  else
    keys C-z
  fi
  expect_suspended
  if [ "$how" = bg ]; then
    shell_line bg
    # The shell reports the stop at its next prompt.
    stopped_again() {
      tm capture-pane -p -t "$PANE" | grep -q 'Stopped (tty output)' && return 0
      keys Enter
      return 1
    }
    until_true "the job to stop in the background" stopped_again
    [ "$(pane_var alternate_on) $(pane_var cursor_flag)" = "0 1" ] ||
      fail "the job in the background wrote to the terminal"
  fi
  shell_line fg
  wait_output "the screen as it was" "$before" snapshot
  case $place in
  entry)
    # Ctrl+Z entered nothing, and the line edits on where it was.
    keys BSpace
    text 5
    wait_row 21 "?35"
    keys Enter
    wait_row 5 "(c)  Range:             35"
    ;;
  list)
    text s
    wait_row 23 "Enter Weapon Number"
    text 1
    keys Enter
    wait_row 2 "Weapon Number            1"
    ;;
  esac
  if [ "$place" != menu ]; then
    text q
    wait_row 0 "Varnock Editor"
  fi
  text q
  expect_job_status 0
  [ -s "$WORK/stderr" ] && fail "error output"
  changed=
  # Weapon 1's range, at offset 7201: 35 (octal 43; cmp counts from 1).
  [ "$place" = entry ] && changed="7202 0 43"
  diffs=$(cmp -l "$WORK/SCEN.ORIG" "$WORK/SCEN.DAT" | awk '{ print $1, $2, $3 }')
  [ "$diffs" = "$changed" ] || fail "bytes changed: $diffs"
  ;;

suspend_resize)
  # The terminal made smaller while the program was stopped: back, it shows
  # the notice; made 80x25 again, the screen as it was.
  make_scenario
  start_job_shell
  run_job SCEN.DAT
  wait_row 0 "Varnock Editor"
  wait_row 13 "(q)  Quit"
  go_to record
  take_snapshot
  before=$SNAPSHOT
  keys C-z
  expect_suspended
  tm resize-window -t "$PANE" -x 70 -y 20
  shell_line fg
  wait_row 0 "MORLIT needs a terminal of at least 80x25; this one is 70x20."
  expect_row 2 ""
  tm resize-window -t "$PANE" -x 80 -y 25
  wait_output "the screen as it was" "$before" snapshot
  text q
  wait_row 0 "Varnock Editor"
  text q
  expect_job_status 0
  cmp -s "$WORK/SCEN.ORIG" "$WORK/SCEN.DAT" || fail "the scenario file changed"
  ;;

suspend_orphaned)
  # Started as start starts it, the program has no shell with job control
  # around it, and a stop would never be continued: Ctrl+Z and SIGTSTP do
  # nothing, and the terminal is not handed back even for a moment.
  make_scenario
  STREAM=$WORK/stream
  start -- "$MORLIT" SCEN.DAT
  wait_row 0 "Varnock Editor"
  keys C-z
  text h
  wait_row 0 "Varnock Date Editor:"
  kill -s TSTP "$(cat "$WORK/pid")" || fail "cannot signal the program"
  text q
  wait_row 0 "Varnock Editor"
  stopped && fail "the program stopped"
  text q
  expect_status 0
  expect_restored
  expect_row 0 "Thanks for using MORLIT editor!"
  until_true "the recorded output to end" grep -q 'PROMPT\$' "$STREAM"
  for seq in '\[?1049h' '\[?1049l'; do
    n=$(grep -o "$seq" "$STREAM" | wc -l)
    [ "$n" = 1 ] || fail "the alternate screen switched $n times by $seq"
  done
  ;;

*)
  fail "no such case"
  ;;
esac
echo "ok [$CASE${ARG:+ $ARG}]"
