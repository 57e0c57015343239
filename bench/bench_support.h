#pragma once

#include <array>
#include <deque>
#include <string_view>

#include "console/keyboard.h"
#include "console/screen.h"

namespace morlit::bench {

// Stands in for the terminal: each wait presents the screen by comparing it
// with what was presented last and counting the cells to send, as the
// terminal library does. Keys come from a loop of text; once `left` waits
// are used up, a wait throws Stop, which ends the editor being timed.
class FakeTerminal : public Keyboard {
 public:
  struct Stop {};
  long left = 0;

  FakeTerminal(const Screen& screen, std::string_view keys) : screen_(screen), keys_(keys) {}

  std::optional<Key> poll() override { return std::nullopt; }
  Key wait(CursorHint) override {
    if (left-- <= 0) throw Stop{};
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c)
        if (!(shown_[r][c] == screen_.at(r, c))) {
          shown_[r][c] = screen_.at(r, c);
          ++sent_;
        }
    char ch = keys_[next_++ % keys_.size()];
    return Key{static_cast<std::uint8_t>(ch), 0};
  }
  void discard() override {}
  long sent() const { return sent_; }

 private:
  const Screen& screen_;
  std::string_view keys_;
  std::size_t next_ = 0;
  std::array<std::array<Cell, kCols>, kRows> shown_{};
  long sent_ = 0;
};

}  // namespace morlit::bench
