#pragma once

#include <optional>
#include <string>

#include "cli/command.h"

// `morlit map`: a picture of a map file, as SVG, as PNG, or in the terminal.
namespace morlit::cli {

struct MapOptions {
  std::string map;
  std::string scenario;      // its bases and task forces as markers; empty: none
  std::string palette;       // "code,#rrggbb" lines; empty: the default palette
  std::string output;        // OUT.svg or OUT.png; "-": the SVG on standard output
  bool terminal = false;     // draw on standard output instead
  std::optional<int> scale;  // a PNG's pixels a cell's side; nothing: 8
};

int runMap(const MapOptions& opt, Streams io);

}  // namespace morlit::cli
