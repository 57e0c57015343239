// Entry parsing and line editing over arbitrary input: the parsers must agree
// with a plain reading of the acceptance rules, and the line editor must
// never write outside the screen or return more than it can take.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>

#include "console/console.h"

namespace {

using namespace morlit;

// The rules read straight: optional "-", then digits within a count, value
// within a magnitude; a lone "-" is 0.
template <typename Int>
std::optional<Int> reference(const std::string& s, std::size_t maxDigits, long long maxValue) {
  std::size_t start = (!s.empty() && s[0] == '-') ? 1 : 0;
  if (start == 1 && s.size() == 1) return Int{0};
  if (s.size() == start || s.size() - start > maxDigits) return std::nullopt;
  for (std::size_t i = start; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
  long long v = std::stoll(s.substr(start));
  if (v > maxValue) return std::nullopt;
  return static_cast<Int>(start ? -v : v);
}

class BytesKeyboard : public Keyboard {
 public:
  BytesKeyboard(const std::uint8_t* data, std::size_t size) : keys_(data, data + size) {}
  struct End {};
  std::optional<Key> poll() override { return std::nullopt; }
  Key wait(CursorHint c) override {
    if (c.visible && (c.row < 0 || c.row >= kRows || c.col < 0 || c.col >= kCols)) std::abort();
    if (keys_.empty()) throw End{};
    std::uint8_t b = keys_.front();
    keys_.pop_front();
    // A byte above 0xF0 stands for a key without a character.
    return b > 0xF0 ? Key{0, static_cast<std::uint8_t>(b - 0xB0)} : Key{b, 0};
  }
  void discard() override {}

 private:
  std::deque<std::uint8_t> keys_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  if (parseValue(line) != reference<std::int16_t>(line, 5, 32767)) std::abort();
  if (parseLongValue(line) != reference<std::int32_t>(line, 10, 2147483647)) std::abort();

  Screen screen;
  BytesKeyboard keyboard(data, size);
  Console con(Hardware{screen, keyboard});
  con.locate(size % kRows, 0);
  try {
    for (;;) {
      switch (size % 3) {
        case 0:
          if (con.textEntry().size() > static_cast<std::size_t>(kMaxEntry)) std::abort();
          break;
        case 1:
          con.valueEntry();
          break;
        default:
          con.longValueEntry();
          break;
      }
    }
  } catch (BytesKeyboard::End&) {
  } catch (BreakRequested&) {
  }
  return 0;
}
