#!/bin/sh
# `make run`: puts the demo files into demo/ the first time (never over a
# user's edits), says where things are, and starts the editor there on the
# demo scenario.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build=$root/$build ;; esac

"$build/tools/make_demo" "$root/demo"
echo "MORLIT demo: editing demo/DEMO.DAT (the map editor, key i, asks for DEMO.MAP)."
# The editor takes the whole screen at once; leave the line readable first.
if [ -t 1 ]; then sleep 2; fi
cd "$root/demo"
exec "$build/morlit" DEMO.DAT
