/*
 * Checks the options of the map command, reads the map and an optional scenario, and turns them
 * into one picture for the terminal or a file. runMap settles the output and scale options before
 * it opens a file, then builds a Picture from the map, adds the scenario's markers and hands it to
 * the terminal, SVG or PNG drawer. addMap ties the command line to it, and its callback leaves the
 * exit status in the caller's variable.
 */
#include "cli/map.h"

#include <filesystem>

#include "cli/check.h"
#include "cli/files.h"
#include "cli/map_picture.h"
#include "cli/palette.h"

namespace morlit::cli {

namespace {

namespace mp = mappicture;

// A file name with something before the extension: "map.svg", not ".svg".
bool endsWith(const std::string& path, std::string_view tail) {
  // Only the last path component counts: "out/map.svg" gives "map.svg", longer than the tail, and
  // passes, while "out/.svg" gives ".svg" and fails. Case matters, so "map.SVG" fails too.
  const std::string s = std::filesystem::path(path).filename().string();
  return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Nothing when loadImage fails; runMap then returns kTrouble without a message of its own.
std::optional<Image> read(Streams io, const std::string& path) {
  Image img;
  if (loadImage(io, path, img)) return img;
  return std::nullopt;
}

}  // namespace

int runMap(const MapOptions& opt, Streams io) {
  // Equal means both or neither: --terminal with an output name is true == true, and neither of
  // them is false == false.
  if (opt.terminal == !opt.output.empty()) {
    complain(io, "map", "give one of -o OUT.svg, -o OUT.png or --terminal");
    return kTrouble;
  }
  // Standard output has no name to tell the format by: it gets the SVG.
  const bool svg = opt.output == kStandardStream || endsWith(opt.output, ".svg");
  const bool png = endsWith(opt.output, ".png");
  if (!opt.terminal && !svg && !png) {
    complain(io, opt.output, "the picture's name must end in .svg or .png");
    return kTrouble;
  }
  // png is false for "-" and under --terminal, so --scale is refused there as well as for an SVG.
  if (opt.scale && !png) {
    complain(io, "--scale", "is for a PNG picture (-o OUT.png)");
    return kTrouble;
  }
  const int scale = opt.scale.value_or(mp::kCellPixels);
  if (scale < 1 || scale > mp::kMaxScale) {
    complain(io, "--scale",
             std::to_string(scale) + " is not a whole number from 1 to " +
                 std::to_string(mp::kMaxScale));
    return kTrouble;
  }
  mp::Palette palette = mp::defaultPalette();
  if (!opt.palette.empty() && !loadPalette(io, opt.palette, palette)) return kTrouble;
  const auto map = read(io, opt.map);
  if (!map) return kTrouble;
  mp::Picture picture = mp::fromMap(map->bytes);
  if (!opt.scenario.empty()) {
    const auto scenario = read(io, opt.scenario);
    if (!scenario) return kTrouble;
    mp::addMarkers(picture, *scenario);
  }
  if (const auto f = checkMapLength(map->bytes.size()))
    warn(io, opt.map,
         "length " + std::to_string(f->value) + " " + f->message + ", the rest drawn as 0");

  if (opt.terminal) {
    // The loader may be null. The text set in why serves that case, and a loader that fails can
    // put its own reason there.
    const TerminalColoursLoader load = terminalColoursLoader();
    TerminalColours tc;
    std::string why = "no terminal library in this build";
    if (load == nullptr || !load(tc, why)) {
      complain(io, "--terminal", why);
      return kTrouble;
    }
    // A width of 0 or less skips this check and the map is drawn.
    if (tc.width > 0 && tc.width < layout::kMapWidth) {
      complain(io, "--terminal",
               "the map needs 100 columns, the terminal has " + std::to_string(tc.width));
      return kTrouble;
    }
    io.out << mp::terminal(picture, palette, tc) << std::flush;
    return kOk;
  }
  std::string bytes;
  if (svg) {
    bytes = mp::svg(picture, palette, opt.map);
  } else {
    const auto data = mp::png(picture, palette, scale);
    bytes.assign(data.begin(), data.end());
  }
  return emit(io, opt.output, bytes);
}

void addMap(CLI::App& app, Streams io, int& status) {
  auto opt = std::make_shared<MapOptions>();
  CLI::App* cmd =
      app.add_subcommand("map", "Draw a map file: an SVG or PNG picture, or in the terminal");
  cmd->add_option("MAP", opt->map, "The map file")->required();
  cmd->add_option("--scenario", opt->scenario, "Mark this scenario's bases and task forces");
  cmd->add_option("--palette", opt->palette,
                  "Colours of terrain codes: lines code,#rrggbb or code,#rrggbb,label");
  cmd->add_option("-o,--output", opt->output,
                  "Write the picture to OUT.svg or OUT.png; - writes the SVG to standard output");
  cmd->add_option("--scale", opt->scale,
                  "A PNG's pixels a cell's side, 1 to 16 (default 8: 800 x 640; 1: 100 x 80)");
  cmd->add_flag("--terminal", opt->terminal,
                "Draw the map on standard output, two cells a character, in the colours of "
                "TERM (100 columns)");
  cmd->footer("Exit status: 0 drawn, 2 a file could not be read or written or an option is wrong.");
  // The callback's copy of the pointer keeps the options alive after this function returns. status
  // is held by reference and must outlive the parse.
  cmd->callback([opt, io, &status] { status = runMap(*opt, io); });
}

}  // namespace morlit::cli
