#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal_colours.h"
#include "core/map_picture.h"

// The map picture as files hold it: a PNG written and read through libpng,
// a palette file read, and the map drawn in a terminal's colours.
namespace morlit::mappicture {

// Lines "code,#rrggbb" or "code,#rrggbb,label" over the default; blank lines
// and lines starting with '#' are skipped. On a bad line returns nothing
// with `error` naming the line ("line 3: ...").
std::optional<Palette> parsePalette(const std::string& text, std::string& error);
// `scale` pixels a cell's side, 1..kMaxScale.
std::vector<std::uint8_t> png(const Picture& picture, const Palette& palette,
                              int scale = kCellPixels);

// A map picture read back: each cell's code, as png() draws it at any scale
// in these colours, or what stands in the way. Faults of the whole file come
// alone; a cell's start "map X,Y: ". The palette must have no shared colour.
CellsRead readCells(std::string_view pngBytes, const Palette& palette);
// Two cells a character: the upper half block in the upper cell's colour on
// the lower cell's, a line per two rows.
std::string terminal(const Picture& picture, const Palette& palette, const TerminalColours& tc);

}  // namespace morlit::mappicture
