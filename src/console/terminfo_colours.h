#pragma once

#include "console/terminal_colours.h"

namespace morlit {

// The colour sequences of the terminal TERM names, from terminfo, and the
// width of standard output when it is a terminal. Linked into the program
// beside the terminal layer, never into morlit_core.
bool loadTerminfoColours(TerminalColours& tc, std::string& error);

}  // namespace morlit
