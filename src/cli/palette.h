#pragma once

#include <string>

#include "cli/command.h"
#include "cli/map_picture.h"

// `morlit palette`: the terrain colours for an image editor, as a GIMP
// palette or as the CSV that --palette reads; and the reading of a
// --palette FILE that `map`, `import` and `palette` share.
namespace morlit::cli {

struct PaletteOptions {
  std::string palette;         // "code,#rrggbb" lines; empty: the default palette
  std::string format = "gpl";  // gpl or csv
  std::string output;          // empty: standard output
};

int runPalette(const PaletteOptions& options, Streams io);

// The palette of a --palette FILE, over the default one. On failure says
// why on standard error and returns false.
bool loadPalette(Streams io, const std::string& path, mappicture::Palette& out);

// "code,#rrggbb" lines (and ",label" where a code has one), as --palette
// reads them.
std::string csvPalette(const mappicture::Palette& palette);

}  // namespace morlit::cli
