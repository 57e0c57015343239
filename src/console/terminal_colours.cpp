/*
 * Keeps the one loader pointer the program shares; it reads null until set.
 */
#include "console/terminal_colours.h"

namespace morlit {

namespace {
TerminalColoursLoader gLoader = nullptr;
}

void setTerminalColoursLoader(TerminalColoursLoader loader) { gLoader = loader; }
TerminalColoursLoader terminalColoursLoader() { return gLoader; }

}  // namespace morlit
