#pragma once

#include <string>
#include <vector>

// What `morlit map --terminal` needs of the terminal: its colour sequences,
// looked up in terminfo by code outside morlit_core (the curses library is
// linked into the program only), and reached through a loader the program
// sets at start-up.
namespace morlit {

struct TerminalColours {
  int colours = 0;                 // as terminfo "colors" says
  int width = 0;                   // 0 when standard output is no terminal
  std::vector<std::string> setaf;  // foreground colour i, for i < colours
  std::vector<std::string> setab;  // background colour i
  std::string reset;               // sgr0 then op: plain again at a line's end
};

// Fills `tc` for the terminal TERM names; false with `error` saying why.
using TerminalColoursLoader = bool (*)(TerminalColours& tc, std::string& error);
void setTerminalColoursLoader(TerminalColoursLoader loader);
TerminalColoursLoader terminalColoursLoader();

}  // namespace morlit
