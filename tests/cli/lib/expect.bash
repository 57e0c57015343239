# What the end-to-end scripts of the command line share, sourced with the
# script's own arguments: MORLIT and MAKE_DEMO, a scratch folder T removed on
# exit, and fail and expect, which count failures in `fails`.
set -u
MORLIT=$(realpath "$1")
MAKE_DEMO=$(realpath "$2")
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

# expect STATUS EXPECTED-STDERR-LINE -- COMMAND...: runs it, checks both.
expect() {
  local want=$1 err=$2
  shift 3
  "$@" >"$T/out" 2>"$T/err"
  local got=$?
  [ "$got" = "$want" ] || fail "$* exited $got, not $want"
  [ "$(cat "$T/err")" = "$err" ] || fail "$*: stderr was: $(cat "$T/err")"
}
