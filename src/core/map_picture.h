#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scenario/image.h"

// The map as a picture: each cell's terrain code in its palette colour, and
// the scenario's bases and task forces as markers on their cells.
namespace morlit::mappicture {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
std::string hex(Rgb c);  // "#rrggbb"

// A colour for every terrain code, and a label for those a palette file
// names. The file gives the codes no meaning, so the default is only a
// guess: blues for the low codes, sand, greens and browns above, greys for
// 50 and 51, and a fixed spread of hues past 55.
struct Palette {
  std::array<Rgb, 256> colour{};
  std::array<std::string, 256> label{};
};
Palette defaultPalette();
// GIMP's palette format: a header, then "  r   g   b\tcode N" (and the
// label) for every code.
std::string gimpPalette(const Palette& palette);
// Two codes of one colour, the lower first, if the palette has any: a
// picture in such colours cannot be read back.
std::optional<std::pair<int, int>> sharedColour(const Palette& palette);

struct Marker {
  enum class Kind { kBase, kTaskForce } kind;
  int x, y;
  Rgb colour;
  std::string label;  // UTF-8
  std::string title;  // what hovering shows
  int number = 0;     // the base's or the task force's record
};

struct Picture {
  std::vector<std::uint8_t> terrain;  // kMapSize codes, 0 past a short file's end
  std::vector<Marker> markers;
};

inline constexpr Rgb kAxis{0xd6, 0x27, 0x28};
inline constexpr Rgb kAllied{0x1f, 0x5f, 0xd6};
inline constexpr Rgb kInactiveAxis{0xf4, 0xa0, 0xa0};
inline constexpr Rgb kInactiveAllied{0xa0, 0xc0, 0xf4};
inline constexpr Rgb kOtherOwner{0x80, 0x80, 0x80};

// Whether (x, y) is a cell of the map.
constexpr bool onMap(int x, int y) {
  return x >= 0 && x < layout::kMapWidth && y >= 0 && y < layout::kMapHeight;
}

// The cells of a map file's bytes.
Picture fromMap(const std::vector<std::uint8_t>& mapBytes);
// Adds the markers of the bases and the task forces in use that stand on
// the map.
void addMarkers(Picture& picture, const Image& scenario);

// Pixels a cell's side: the SVG's, and a PNG's unless told otherwise.
inline constexpr int kCellPixels = 8;
inline constexpr int kMaxScale = 16;
std::string svg(const Picture& picture, const Palette& palette, const std::string& title);
// The picture's pixels, `scale` (1..kMaxScale) a cell's side: the terrain
// in its palette's colours, and the markers on it.
struct Pixels {
  explicit Pixels(int scale)
      : width(layout::kMapWidth * scale),
        height(layout::kMapHeight * scale),
        rgb(static_cast<std::size_t>(width * height * 3)) {}
  int width, height;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, row 0 first
};
Pixels pixels(const Picture& picture, const Palette& palette, int scale = kCellPixels);
// One marker drawn over its cell, `scale` pixels a side, with the cell's top
// left at (left, top) of 3-byte pixels `width` a row: as pixels() draws it.
void drawMarker(const Marker& m, int scale, int left, int top, std::vector<std::uint8_t>& rgb,
                int width);

// Whether bytes start as every PNG file does.
bool isPng(std::string_view bytes);
// A map picture read back: each cell's code, as png() draws it at any scale
// in these colours, or what stands in the way. Faults of the whole file come
// alone; a cell's start "map X,Y: ". The palette must have no shared colour.
struct CellsRead {
  std::vector<std::uint8_t> codes;  // kMapSize codes, row 0 first, when no fault
  std::vector<std::string> faults;
  bool markers = false;  // a faulty cell holds a marker's colour
};
// Why a picture of this size is no map picture, if it is not one.
std::optional<std::string> sizeFault(int width, int height);
// The cells of a picture's pixels, 8-bit RGBA, `width` x `height`.
CellsRead cellsFromPixels(int width, int height, const std::uint8_t* rgba, const Palette& palette);
// The xterm colour nearest to `c` among the first `colours` (8, 16 or 256).
int nearestColour(Rgb c, int colours);

// The terminal's number of the PC's colour `pc` (0..7): the PC numbers
// blue, green, red from bit 0 up; terminals red, green, blue.
constexpr int terminalColour(int pc) { return (pc & 2) | ((pc & 1) << 2) | ((pc & 4) >> 2); }
// What the editor's colour `pc` (0..15) looks like in xterm's own colours,
// as the terminal shows it: light red 12 is #ff0000, light blue 9 #5c5cff.
Rgb editorColour(int pc);

// Text as XML character data or an attribute's value.
std::string xmlText(std::string_view text);

}  // namespace morlit::mappicture
