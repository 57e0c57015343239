#!/usr/bin/env bash
# Painting the map as the README tells it: draw it a pixel a cell, write the
# palette, paint a rectangle of land with ImageMagick, import the picture
# and see exactly those cells in `morlit diff`; then pictures ImageMagick
# saves as 8-bit RGB, RGBA, indexed colour and 16-bit RGB, each importing to
# exactly the rectangle's cells.
# shellcheck source=lib/expect.bash
source "$(dirname "$0")/lib/expect.bash"
expect_out() { [ "$(cat "$T/out")" = "$1" ] || fail "printed: $(cat "$T/out")"$'\n'"not: $1"; }

cd "$T" || exit 1
"$MAKE_DEMO" "$T" >/dev/null || { echo "make_demo failed"; exit 1; }
cp DEMO.MAP MAP.ORIG

# The picture and the palette; the picture comes back with no byte changed.
expect 0 "" -- "$MORLIT" map DEMO.MAP -o map.png --scale 1
[ "$(od -An -tu1 -j16 -N8 map.png | tr -s ' ')" = " 0 0 0 100 0 0 0 80" ] || fail "map.png: not 100 x 80"
expect 0 "" -- "$MORLIT" import map.png --map DEMO.MAP
expect_out ""
cmp -s DEMO.MAP MAP.ORIG || fail "an unchanged picture changed the map"
[ -e DEMO.MAP.bak ] && fail "an unchanged picture made a backup"
expect 0 "" -- "$MORLIT" palette -o morlit.gpl
[ "$(head -n 5 morlit.gpl)" = "GIMP Palette
Name: MORLIT terrain
Columns: 16
#
 11  42  91	code 0" ] || fail "morlit.gpl: $(head -n 5 morlit.gpl)"
[ "$(grep -c $'\tcode ' morlit.gpl)" -eq 256 ] || fail "morlit.gpl: not 256 colours"

# The cells of the rectangle X0..X1, Y0..Y1 whose code is not CODE, as
# import and diff report them.
rectangle() {
  local x0=$1 y0=$2 x1=$3 y1=$4 code=$5 x y old
  for ((y = y0; y <= y1; y++)); do
    for ((x = x0; x <= x1; x++)); do
      old=$(od -An -tu1 -j $((y * 100 + x)) -N1 MAP.ORIG | tr -d ' ')
      [ "$old" = "$code" ] || echo "map $x,$y: $old -> $code"
    done
  done
}

if ! command -v convert >/dev/null || ! convert -version 2>/dev/null | grep -q ImageMagick; then
  echo "skipped: the pictures ImageMagick saves (apt-get install imagemagick)"
  [ "$fails" = 0 ] || exit 1
  echo "paint_map: all passed"
  exit 0
fi

lowland=$("$MORLIT" palette --format csv | grep '^20,' | cut -d, -f2)
[ "$lowland" = "#9cc96b" ] || fail "code 20's colour: $lowland"
want=$(rectangle 10 20 14 22 20)
[ -n "$want" ] || fail "the rectangle holds nothing to change"

# The README's command, on the picture a pixel a cell.
convert map.png +antialias -fill "$lowland" -draw 'rectangle 10,20 14,22' painted.png
expect 0 "" -- "$MORLIT" import painted.png --map DEMO.MAP --dry-run
expect_out "$want"
cmp -s DEMO.MAP MAP.ORIG || fail "--dry-run wrote"
expect 0 "" -- "$MORLIT" import painted.png --map DEMO.MAP
expect_out "$want"
cmp -s DEMO.MAP.bak MAP.ORIG || fail "the backup is not the map from before"
expect 1 "" -- "$MORLIT" diff --map DEMO.MAP.bak DEMO.MAP
expect_out "$want"

# 800 x 640 as map -o draws it, saved in each of ImageMagick's kinds; the
# byte after the size says which (2 RGB, 6 RGBA, 3 indexed).
expect 0 "" -- "$MORLIT" map MAP.ORIG -o big.png
for kind in PNG24:2:8 PNG32:6:8 PNG8:3:8 PNG48:2:16; do
  IFS=: read -r format type depth <<<"$kind"
  cp MAP.ORIG "$format.MAP"
  convert big.png +antialias -fill "$lowland" -draw 'rectangle 80,160 119,183' "$format:$format.png" ||
    fail "convert could not save $format"
  [ "$(od -An -tu1 -j24 -N2 "$format.png" | tr -s ' ')" = " $depth $type" ] ||
    fail "$format.png: not colour type $type at $depth bits"
  expect 0 "" -- "$MORLIT" import "$format.png" --map "$format.MAP"
  expect_out "$want"
  expect 1 "" -- "$MORLIT" diff --map "$format.MAP.bak" "$format.MAP"
  expect_out "$want"
done

# A brush that blends at the edges leaves cells of two colours: refused, and
# the map as it was.
cp MAP.ORIG SOFT.MAP
convert big.png -fill "$lowland" -draw 'circle 100,170 100,190' soft.png
"$MORLIT" import soft.png --map SOFT.MAP >"$T/out" 2>"$T/err"
[ $? -eq 1 ] || fail "a blended picture: not status 1"
grep -q "the cell's pixels are not one colour" "$T/err" || fail "a blended picture: $(head -n 2 "$T/err")"
cmp -s SOFT.MAP MAP.ORIG || fail "a refused picture changed the map"
ls -A | grep -q '^\.' && fail "a temporary file was left behind: $(ls -A | grep '^\.')"

[ "$fails" = 0 ] || exit 1
echo "paint_map: all passed"
