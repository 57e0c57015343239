#pragma once

#include <memory>
#include <optional>
#include <string>

#include "console/keyboard.h"
#include "console/screen.h"

namespace morlit {

// Thrown from Terminal::wait when SIGTERM, SIGHUP, SIGINT or SIGQUIT arrived:
// the program unwinds, restores the terminal and ends by that signal.
struct TerminalSignal {
  int signal;
};

// The real terminal: presents the Screen and turns terminal input into PC
// keys. The only code that talks to the terminal library.
class Terminal : public Keyboard {
 public:
  // Takes over the terminal. On failure returns nullptr and says why in
  // `error` (one line, no newline).
  static std::unique_ptr<Terminal> start(const Screen& screen, std::string& error);
  ~Terminal() override;

  std::optional<Key> poll() override;
  Key wait(CursorHint cursor) override;
  void discard() override;

  // Gives the terminal its own screen back. The first `keepRows` rows of the
  // Screen (trailing blanks cut) then stand on the normal screen, as the last
  // lines before the shell's prompt. Safe to call more than once.
  void finish(int keepRows = 0);

  struct Impl;

 private:
  explicit Terminal(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace morlit
