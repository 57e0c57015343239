// Shows every character code and every colour through the real terminal
// layer, and writes down each key it gets, so that the end-to-end tests can
// check glyphs, colours, cursor and keys on a real terminal.
//
//   rows 0-7   codes 0..255, 32 to a row, light grey
//   row 9      "#" in foreground colours 0..15 at columns 0..15;
//              a space on background colours 1..7 at columns 20..26
//   rows 11-  the keys received, as "ch.scan" words, 8 to a row
//   cursor     shown at row 20, column 5
//
// Ends on the key "q" (or Ctrl+C) and keeps the first argv[1] rows.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/terminal.h"

using namespace morlit;

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  const int keep = argc > 1 ? std::atoi(argv[1]) : 0;
  Screen screen;
  for (int code = 0; code < 256; ++code) {
    screen.at(code / 32, code % 32).ch = static_cast<std::uint8_t>(code);
  }
  for (int fg = 0; fg < 16; ++fg) screen.at(9, fg) = Cell{'#', static_cast<std::uint8_t>(fg)};
  for (int bg = 1; bg < 8; ++bg)
    screen.at(9, 19 + bg) = Cell{' ', static_cast<std::uint8_t>(bg << 4)};

  std::string error;
  auto terminal = Terminal::start(screen, error);
  if (!terminal) {
    std::fprintf(stderr, "terminal_probe: %s\n", error.c_str());
    return 1;
  }
  int count = 0;
  int col = 0;
  for (;;) {
    const Key key = terminal->wait(CursorHint{true, 20, 5});
    if (key.ch == 'q' || key.ch == 3) break;
    const int row = 11 + count / 8;
    if (count++ % 8 == 0) col = 0;
    if (row >= 20) continue;
    const std::string word = std::to_string(key.ch) + "." + std::to_string(key.scan) + " ";
    for (char c : word) screen.at(row, col++).ch = static_cast<std::uint8_t>(c);
  }
  terminal->finish(keep);
  return 0;
}
