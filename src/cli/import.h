#pragma once

#include <string>
#include <string_view>

#include "cli/command.h"
#include "cli/map_picture.h"
#include "scenario/image.h"

// `morlit import`: fields from a JSON document in export's shape, from a
// CSV table of one region, or the map's cells from a picture `morlit map`
// drew, written into a scenario (or its map) where they differ from what the
// file holds.
namespace morlit::cli {

struct ImportOptions {
  std::string from;      // the JSON, CSV or PNG file; "-": standard input
  std::string scenario;  // empty: none given
  std::string map;       // empty: none given
  std::string region;    // a CSV's region; empty: the file's base name
  std::string palette;   // a picture's colours; empty: the default palette
  bool dryRun = false;
  bool noBackup = false;
};

int runImport(const ImportOptions& options, Streams io);

// The colours a map picture is read in: `morlit map`'s palette.
struct PictureColours {
  mappicture::Palette palette = mappicture::defaultPalette();
  std::string file;  // the --palette file it came from; empty: the default
};

// The work of an import on files already read: `text` (a map picture when
// it starts as a PNG does, JSON when it starts with "{", else CSV) applied
// to `scenario` and `map` (nullptr: not given). A CSV table's region is
// `region`, else the base name of `from`; "-" (standard input) has none, so
// its CSV needs `region`. Errors and warnings go to io.err, named after
// `from` and the place in it. Returns kOk with the images changed where the
// input differs from them; kFound on bad input and kTrouble when the input
// needs a file or option not given or given wrong,
// both with the images as they were.
int applyImport(std::string_view text, const std::string& from, const std::string& region,
                Image* scenario, Image* map, Streams io, const PictureColours& colours = {});

}  // namespace morlit::cli
