/*
 * Runs the command line first and starts the full-screen editor only if that leaves no exit
 * status. The editor needs a real terminal, and each way out of the shell goes through `finish`,
 * which restores the plain screen before anything is written to stderr.
 */
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "cli/cli.h"
#include "console/console.h"
#include "console/terminal.h"
#include "console/terminfo_colours.h"
#include "scenario/backup.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
  morlit::cli::EditorRequest request;
  morlit::setTerminalColoursLoader(morlit::loadTerminfoColours);
  if (argc > 1) {
    const auto status = morlit::cli::run(argc, argv, {std::cout, std::cerr}, request);
    // No status means the editor is wanted, with `request` carrying the scenario and the backup
    // choice.
    if (status) return *status;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs("morlit: standard input and output must be a terminal\n", stderr);
    return 1;
  }
  // The user's locale decides whether glyphs are shown as Unicode.
  std::setlocale(LC_ALL, "");

  morlit::Screen screen;
  std::string error;
  auto terminal = morlit::Terminal::start(screen, error);
  if (!terminal) {
    std::fprintf(stderr, "morlit: %s\n", error.c_str());
    return 1;
  }
  // Must come before runShell, since no copies are kept while this is off.
  morlit::backup::enable(!request.noBackup);
  // Back on the plain screen, where the lines stay readable: the files
  // changed without a copy.
  const auto finish = [&](int keep) {
    terminal->finish(keep);
    for (const auto& f : morlit::backup::failures())
      std::fprintf(stderr, "morlit: %s: no backup: %s\n", f.path.c_str(), f.why.c_str());
  };
  try {
    finish(morlit::runShell(morlit::Hardware{screen, *terminal}, request.scenario));
    return 0;
  } catch (const morlit::BreakRequested&) {
    finish(0);
    // The shell convention for an interrupt: 128 + 2.
    return 130;
  } catch (const morlit::TerminalSignal& s) {
    finish(0);
    // With the default action back, raising the signal again lets the parent process see which
    // signal ended the run. The return serves only if the process survives it, for example 143 for
    // signal 15.
    std::signal(s.signal, SIG_DFL);
    std::raise(s.signal);
    return 128 + s.signal;
  } catch (const std::exception& e) {
    finish(0);
    std::fprintf(stderr, "morlit: %s\n", e.what());
    return 1;
  }
}
