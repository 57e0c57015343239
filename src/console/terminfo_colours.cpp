/*
 * Turns the terminal's terminfo entry into finished colour strings, a foreground and background
 * for each colour. The entry opened first becomes the library's current terminal, which the later
 * lookups read implicitly. The caller's struct is filled only when colours are usable.
 */
#include "console/terminfo_colours.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

// Otherwise curses.h may define a clear() macro, breaking the vector calls below.
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>

namespace morlit {

namespace {

// tigetstr's answer: nothing for an absent or cancelled capability.
const char* capability(const char* name) {
  const char* s = tigetstr(name);
  return s == nullptr || s == reinterpret_cast<const char*>(-1) ? nullptr : s;
}

int outputColumns() {
  if (!isatty(STDOUT_FILENO)) return 0;
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
  if (const char* c = std::getenv("COLUMNS"); c != nullptr && std::atoi(c) > 0) return std::atoi(c);
  return tigetnum("cols") > 0 ? tigetnum("cols") : 80;
}

}  // namespace

bool loadTerminfoColours(TerminalColours& tc, std::string& error) {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    error = "TERM is not set";
    return false;
  }
  int status = 0;
  // Given a status pointer, setupterm returns on failure; given null, it would exit the program.
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) {
    error = std::string("no terminfo entry for TERM '") + term + "'";
    return false;
  }
  const int colours = tigetnum("colors");
  const char* setaf = capability("setaf");
  const char* setab = capability("setab");
  bool ok = colours >= 8 && setaf != nullptr && setab != nullptr;
  if (ok) {
    // Rounds down to a palette size: 88 colours give 16, 16777216 give 256.
    tc.colours = colours >= 256 ? 256 : colours >= 16 ? 16 : 8;
    tc.setaf.clear();
    tc.setab.clear();
    for (int i = 0; i < tc.colours; ++i) {
      tc.setaf.emplace_back(tiparm(setaf, i));
      tc.setab.emplace_back(tiparm(setab, i));
    }
    tc.reset.clear();
    if (const char* s = capability("sgr0")) tc.reset += s;
    if (const char* s = capability("op")) tc.reset += s;
    tc.width = outputColumns();
  } else {
    error = std::string("the terminal '") + term + "' has no colours";
  }
  // Frees the entry on both outcomes; the strings in tc are copies and outlive it.
  del_curterm(set_curterm(nullptr));
  return ok;
}

}  // namespace morlit
