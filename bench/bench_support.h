#pragma once

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <deque>
#include <fstream>
#include <stdexcept>
#include <string>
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

// Between the child's screen and the parent's reading of the pty, so that
// each frame's bytes are told apart from the next one's.
inline constexpr std::string_view kMarker = "\x01MORLIT-FRAME-END\x01";

// Whether the process sleeps in poll(): the terminal layer waiting for a
// key, its frame all written.
inline bool waitingForKey(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  std::ifstream stat(proc + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto close = line.rfind(')');
  if (close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'S')
    return false;
  std::ifstream wchan(proc + "/wchan");
  std::string where;
  std::getline(wchan, where);
  return where.find("poll") != std::string::npos;
}

// The parent's end of the pty, where everything the program sends arrives.
class PtyReader {
 public:
  PtyReader(int master, int slave) : master_(master), slave_(slave) {}
  const std::string& received() const { return out_; }

  // Reads what is there; false at the end of the child's output.
  bool pump(int timeoutMs) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return true;
    char buf[4096];
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    out_.append(buf, static_cast<std::size_t>(n));
    return true;
  }

  // All the child wrote so far, once it sits waiting for a key: a marker
  // written on the slave side comes after the child's bytes. Between looks
  // it waits up to `pollMs` for output; 0 keeps looking, for timings.
  std::size_t settle(pid_t pid, int pollMs = 1) {
    // A kernel that hides where processes sleep would leave us waiting.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!waitingForKey(pid)) {
      if (waitpid(pid, nullptr, WNOHANG) == pid)
        throw std::runtime_error("the editor ended early: " + out_);
      if (std::chrono::steady_clock::now() > deadline)
        throw std::runtime_error("the editor never sat waiting for a key in poll()");
      pump(pollMs);
    }
    if (write(slave_, kMarker.data(), kMarker.size()) != static_cast<ssize_t>(kMarker.size()))
      throw std::runtime_error("cannot write the frame marker");
    std::size_t at;
    while ((at = out_.find(kMarker)) == std::string::npos) pump(10);
    out_.erase(at, kMarker.size());
    return out_.size();
  }

 private:
  int master_;
  int slave_;
  std::string out_;
};

}  // namespace morlit::bench
