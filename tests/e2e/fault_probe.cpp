// Takes over the terminal through the real terminal layer, shows "ready" and
// on the key "s" makes a genuine memory fault, so that the end-to-end tests
// can check that a crash, not only a sent signal, gives the terminal back.
// Any other key ends it normally.
#include <clocale>
#include <cstdint>
#include <cstdio>

#include "console/terminal.h"

using namespace morlit;

namespace {

// Unmapped, and not null: a null store could be turned into a trap or a
// sanitizer report instead of the fault wanted here.
volatile std::uintptr_t gBadAddress = 16;

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  Screen screen;
  const char ready[] = "ready";
  for (int c = 0; ready[c] != '\0'; ++c) screen.at(0, c).ch = static_cast<std::uint8_t>(ready[c]);

  std::string error;
  auto terminal = Terminal::start(screen, error);
  if (!terminal) {
    std::fprintf(stderr, "fault_probe: %s\n", error.c_str());
    return 1;
  }
  if (terminal->wait(CursorHint{}).ch == 's') {
    *reinterpret_cast<volatile int*>(gBadAddress) = 1;
  }
  terminal->finish();
  return 0;
}
