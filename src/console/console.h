#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "console/screen.h"

namespace morlit {

// The "hardware" every program unit shares: one screen, one keyboard.
struct Hardware {
  Screen& screen;
  Keyboard& keyboard;
};

// Thrown when the break key is typed during an entry: the program ends at
// once. Unwinding closes the open files; what was written stays.
struct BreakRequested {};

// The longest line a text entry takes.
inline constexpr int kMaxEntry = 79;

// Every key a menu-key loop can take: the codes from "a" to 127. Lists that
// go on at "any other key" wait with this.
inline constexpr std::string_view kAnyKey = "abcdefghijklmnopqrstuvwxyz{|}~\x7f";

// Entry parsing, pure so it can be checked by table and fuzzed.
// An optional "-" and 1 to 5 digits up to 32767, or a lone "-" (which is 0).
std::optional<std::int16_t> parseValue(std::string_view line);
// As parseValue, with 1 to 10 digits up to 2147483647.
std::optional<std::int32_t> parseLongValue(std::string_view line);

// "A".."Z" become "a".."z"; every other character stays.
char lowerCase(char c);

// The 6-character integer field: right-aligned digits, a minus sign or a
// space before them, spaces on the left.
std::string intField(std::int16_t value);

// One program unit's console: its own colour and cursor over the shared
// screen and keyboard.
class Console {
 public:
  explicit Console(Hardware hw) : screen_(hw.screen), keyboard_(hw.keyboard) {}

  Screen& screen() { return screen_; }
  int row() const { return row_; }
  int col() const { return col_; }
  std::uint8_t colour() const { return colour_; }

  void cls();
  void setColour(int fg, int bg = 0);
  void locate(int row, int col);
  void print(std::string_view text);
  void printAt(int row, int col, std::string_view text) {
    locate(row, col);
    print(text);
  }
  void printInt(std::int16_t value) { print(intField(value)); }
  void resetScreen();

  // A key as a character (scan code for keys without one), or nothing.
  std::optional<char> poll();
  // Waits for a key that is one of `keys` and returns it; every other key is
  // consumed and ignored. Keys are lower-cased first unless `asTyped`.
  char menuKey(std::string_view keys, bool asTyped = false);
  // Waits for any key at all.
  Key anyKey() { return waitKey(CursorHint{}); }

  std::string textEntry();
  std::int16_t valueEntry();
  std::int32_t longValueEntry();

 private:
  static char keyChar(Key k) { return static_cast<char>(k.ch != 0 ? k.ch : k.scan); }
  // Presents the screen and waits for a key. A notice the file layer posted
  // stands on the bottom row meanwhile, over what the row held, which comes
  // back with the key.
  Key waitKey(CursorHint cursor);
  // Teletype output: writes a character into the cell at the cursor in that
  // cell's own colour and moves on, wrapping and scrolling.
  void teletype(std::uint8_t c);
  void advance();
  void lineFeed();
  std::string readLine();

  Screen& screen_;
  Keyboard& keyboard_;
  std::uint8_t colour_ = 7;
  int row_ = 0;
  int col_ = 0;
};

}  // namespace morlit
