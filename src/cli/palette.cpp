/*
 * Loads, formats and writes the table of terrain colours. runPalette starts from the default
 * palette, lets a --palette file replace it, and hands the text in the chosen format to emit,
 * whose result becomes the exit status. A bad palette file or format ends the run before anything
 * is emitted.
 */
#include "cli/palette.h"

#include <cstdio>

#include "cli/files.h"

namespace morlit::cli {

namespace mp = mappicture;

bool loadPalette(Streams io, const std::string& path, mp::Palette& out) {
  Image text;
  if (!loadImage(io, path, text)) return false;
  std::string why;
  const auto parsed = mp::parsePalette(std::string(text.bytes.begin(), text.bytes.end()), why);
  if (!parsed) {
    complain(io, path, why);
    return false;
  }
  // Assigned only after a full parse, so on failure the caller's palette stays as it was.
  out = *parsed;
  return true;
}

std::string csvPalette(const mp::Palette& palette) {
  std::string out;
  for (int code = 0; code < 256; ++code) {
    out += std::to_string(code) + ',' + mp::hex(palette.colour[code]);
    // The second comma comes with the label, so a code without one gives a line of two fields.
    if (!palette.label[code].empty()) out += ',' + csvField(palette.label[code]);
    out += '\n';
  }
  return out;
}

int runPalette(const PaletteOptions& o, Streams io) {
  mp::Palette palette = mp::defaultPalette();
  if (!o.palette.empty() && !loadPalette(io, o.palette, palette)) return kTrouble;
  // The option's IsMember check covers the command line; this one covers callers that fill
  // PaletteOptions themselves.
  if (o.format != "gpl" && o.format != "csv") {
    complain(io, o.format, "no such format (gpl or csv)");
    return kTrouble;
  }
  return emit(io, o.output, o.format == "gpl" ? mp::gimpPalette(palette) : csvPalette(palette));
}

void addPalette(CLI::App& app, Streams io, int& status) {
  auto options = std::make_shared<PaletteOptions>();
  CLI::App* cmd = app.add_subcommand(
      "palette", "Write the map's terrain colours for an image editor, or as a --palette file");
  cmd->add_option("--palette", options->palette,
                  "Colours of terrain codes: lines code,#rrggbb or code,#rrggbb,label");
  cmd->add_option("--format", options->format,
                  "gpl (the default): a GIMP palette; csv: code,#rrggbb lines")
      ->check(CLI::IsMember({"gpl", "csv"}));
  cmd->add_option("-o,--output", options->output, "Write to OUT instead of standard output");
  cmd->footer(
      "The colours are those morlit map draws and morlit import reads back, one a code from\n"
      "0 to 255. Exit status: 0 written, 2 a file could not be read or written.");
  // status is held by reference, so it must outlive the parsing.
  cmd->callback([options, io, &status] { status = runPalette(*options, io); });
}

}  // namespace morlit::cli
