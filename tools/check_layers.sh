#!/bin/sh
# The folders of src/ are layers, and an include only ever points down:
#   scenario -> core -> console -> editors -> shell -> cli -> main.cpp
# and beside them the page's bindings, web, on scenario and core alone.
# Prints each include that points up (FILE:LINE: includes LAYER/...) and
# exits 1 if there is one.
#
#   check_layers.sh [SRC]   (default: the src/ beside this script's folder)
set -u
src=${1:-$(dirname "$0")/../src}
order="scenario core console editors shell cli"

# The layers a layer off the line may include, besides its own.
beside() {
  case $1 in
    web) echo "scenario core" ;;
  esac
}

rank() {
  i=1
  for layer in $order; do
    [ "$layer" = "$1" ] && { echo $i; return; }
    i=$((i + 1))
  done
  echo 0
}

status=0
for layer in $order web; do
  own=$(rank "$layer")
  allowed=$(beside "$layer")
  [ -d "$src/$layer" ] || continue
  for file in "$src/$layer"/*; do
    [ -f "$file" ] || continue
    grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]*/' "$file" |
      sed 's|^\([0-9]*\):.*"\([a-z_]*\)/.*|\1 \2|' >"${TMPDIR:-/tmp}/layers.$$"
    while read -r line target; do
      to=$(rank "$target")
      if [ -n "$allowed" ]; then
        case " $allowed $layer " in
          *" $target "*) ;;
          *) echo "${file#"$src"/}:$line: includes $target/ from $layer/, which stands on $allowed alone"
             status=1 ;;
        esac
      elif [ "$to" -eq 0 ]; then
        echo "${file#"$src"/}:$line: includes $target/, which is no layer"
        status=1
      elif [ "$to" -gt "$own" ]; then
        echo "${file#"$src"/}:$line: includes $target/ from $layer/, a layer below it"
        status=1
      fi
    done <"${TMPDIR:-/tmp}/layers.$$"
    rm -f "${TMPDIR:-/tmp}/layers.$$"
  done
done
# Only the program's main knows every layer; nothing includes it.
for stray in "$src"/*; do
  case ${stray##*/} in
    main.cpp) ;;
    *) [ -f "$stray" ] && { echo "${stray#"$src"/}: a file outside every layer"; status=1; } ;;
  esac
done
exit $status
