/*
 * Starts the program: handles the two options, requires a terminal on both ends, then runs the
 * shell and turns each way out into an exit status. Once the terminal has started, every path
 * shown here calls finish before returning or raising a signal.
 */
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "console/console.h"
#include "console/terminal.h"
#include "shell/shell.h"

namespace {

constexpr const char* kUsage =
    "Usage: morlit [--help | --version]\n"
    "Edits Varnock scenario files in an 80x25 (or larger) terminal.\n"
    "Run it without arguments; it asks for the scenario file itself.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    // An option counts only on its own; anything else prints the usage to stderr and returns 2.
    const bool alone = argc == 2;
    if (alone && std::strcmp(argv[1], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (alone && std::strcmp(argv[1], "--version") == 0) {
      std::puts("morlit " MORLIT_VERSION);
      return 0;
    }
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs("morlit: standard input and output must be a terminal\n", stderr);
    return 1;
  }
  // The user's locale decides whether glyphs are shown as Unicode.
  std::setlocale(LC_ALL, "");

  // Declared before the terminal that is started with it, so it is destroyed after it.
  morlit::Screen screen;
  std::string error;
  auto terminal = morlit::Terminal::start(screen, error);
  if (!terminal) {
    std::fprintf(stderr, "morlit: %s\n", error.c_str());
    return 1;
  }
  try {
    const int keep = morlit::runShell(morlit::Hardware{screen, *terminal});
    terminal->finish(keep);
    return 0;
  } catch (const morlit::BreakRequested&) {
    terminal->finish(0);
    // The shell convention for an interrupt: 128 plus SIGINT's number, 2.
    return 130;
  } catch (const morlit::TerminalSignal& s) {
    terminal->finish(0);
    // Restoring the default action and raising the signal again lets the parent process see which
    // signal ended the program. The return below is reached only if the signal does not end it.
    std::signal(s.signal, SIG_DFL);
    std::raise(s.signal);
    return 128 + s.signal;
  } catch (const std::exception& e) {
    terminal->finish(0);
    std::fprintf(stderr, "morlit: %s\n", e.what());
    return 1;
  }
}
