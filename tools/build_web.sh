#!/bin/sh
# Builds the page: the core compiled to WebAssembly with emscripten, and
# the page's document, styles and script, all in one file that loads
# nothing else.
#   build_web.sh SRC OUT   (OUT/morlit.html, and OUT/morlit.js, the module)
set -eu
src=$1
out=$2
mkdir -p "$out/obj" "$out/include"
# Debian's emscripten links with acorn from Node's own path.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# The JSON library is header-only: its folder alone, not all of /usr/include,
# which holds the system's own C library headers.
ln -sfn /usr/include/nlohmann "$out/include/nlohmann"

# The pure parts: the file's schema and names, the core, the session. No
# files, locks or terminal.
sources="scenario/schema.cpp scenario/codes.cpp scenario/cp437.cpp scenario/name_text.cpp
  scenario/image.cpp scenario/in_use.cpp scenario/names.cpp
  core/report.cpp core/changes.cpp core/findings.cpp core/values.cpp core/record_text.cpp
  core/map_picture.cpp core/demo.cpp web/session.cpp web/bindings.cpp"
# -O2, not -Os: a third larger, and three to ten times as fast at drawing
# the tables and the map.
# WebAssembly's own exceptions: smaller and faster than emulating them in
# JavaScript, and in every browser since 2022.
flags="-std=c++20 -O2 -Wall -Wextra -fwasm-exceptions -I$src -I$out/include"

objects=""
pids=""
for s in $sources; do
  o="$out/obj/$(echo "$s" | tr / _).o"
  objects="$objects $o"
  if [ ! -f "$o" ] || [ "$src/$s" -nt "$o" ] || [ -n "$(find "$src" -name '*.h' -newer "$o" | head -n 1)" ]; then
    em++ $flags -c "$src/$s" -o "$o" &
    pids="$pids $!"
  fi
done
for p in $pids; do wait "$p"; done

# One file: the WebAssembly inlined as base64, no eval (the page's policy
# forbids it), no file system, and memory that grows with what is opened.
# Compiled at once from the inlined bytes: the asynchronous path would first
# fetch() its own data: address, which the page's policy refuses.
em++ $flags $objects -o "$out/morlit.js" -lembind -sSINGLE_FILE=1 -sDYNAMIC_EXECUTION=0 \
  -sMODULARIZE=1 -sEXPORT_NAME=createMorlit -sENVIRONMENT=web -sFILESYSTEM=0 \
  -sALLOW_MEMORY_GROWTH=1 -sWASM_ASYNC_COMPILATION=0

node "$(dirname "$0")/inline_page.mjs" "$src/web" "$out/morlit.js" "$out/morlit.html.new"
mv "$out/morlit.html.new" "$out/morlit.html"
