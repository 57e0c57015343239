#!/bin/sh
# The layers of src/ hold in the real tree, and the check does catch an
# include that points up.
#   layers_test.sh CHECKER SRC
set -u
checker=$1
src=$2
fail() { echo "FAIL: $*"; exit 1; }

out=$(sh "$checker" "$src") || fail "the source tree breaks its layers:
$out"

work=$(mktemp -d "${TMPDIR:-/tmp}/layers.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scenario" "$work/console" "$work/cli" "$work/web"
printf '#include "scenario/a.h"\n' >"$work/console/ok.cpp"
printf '#include <vector>\n#include "scenario/a.h"\n#include "console/screen.h"\n' >"$work/scenario/up.cpp"
printf '#include "cli/cli.h"\n' >"$work/main.cpp"
printf '#include "tools/x.h"\n' >"$work/cli/odd.cpp"
printf '#include "core/values.h"\n#include "console/screen.h"\n' >"$work/web/page.cpp"
out=$(sh "$checker" "$work")
status=$?
[ $status -eq 1 ] || fail "status $status for a tree with upward includes"
want='cli/odd.cpp:1: includes tools/, which is no layer
scenario/up.cpp:3: includes console/ from scenario/, a layer below it
web/page.cpp:2: includes console/ from web/, which stands on scenario core alone'
[ "$(printf '%s\n' "$out" | sort)" = "$want" ] || fail "reported:
$out"
echo ok
