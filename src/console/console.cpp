/*
 * Gives a program unit line output and keyed entry over the shared screen and keyboard. Output
 * goes through advance and lineFeed, which keep the cursor inside the screen by wrapping and
 * scrolling. Blocking input goes through waitKey, so a pending notice can show at any of those
 * waits; the entry methods build on readLine and ask again until the text parses.
 */
#include "console/console.h"

#include <array>
#include <limits>

#include "scenario/notice.h"

namespace morlit {

namespace {

// The length limit counts leading zeros: with maxDigits 5, "00042" is 42 but "000042" is refused.
// It also keeps the sum well inside long long.
template <typename Int>
std::optional<Int> parseNumber(std::string_view line, std::size_t maxDigits) {
  bool negative = !line.empty() && line.front() == '-';
  std::string_view digits = negative ? line.substr(1) : line;
  if (negative && digits.empty()) return Int{0};
  if (digits.empty() || digits.size() > maxDigits) return std::nullopt;
  long long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  // The magnitude is tested before the sign is applied, so "-32768" is refused for a 16-bit value
  // just as "32768" is.
  if (value > static_cast<long long>(std::numeric_limits<Int>::max())) return std::nullopt;
  return static_cast<Int>(negative ? -value : value);
}

}  // namespace

std::optional<std::int16_t> parseValue(std::string_view line) {
  return parseNumber<std::int16_t>(line, 5);
}

std::optional<std::int32_t> parseLongValue(std::string_view line) {
  return parseNumber<std::int32_t>(line, 10);
}

char lowerCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string intField(std::int16_t value) {
  std::string digits = std::to_string(value < 0 ? -static_cast<int>(value) : value);
  std::string field = (value < 0 ? "-" : " ") + digits;
  // 42 gives " 42" and three more spaces; -32768 fills all six characters and gets none.
  return std::string(field.size() < 6 ? 6 - field.size() : 0, ' ') + field;
}

void Console::cls() {
  screen_.clear();
  row_ = col_ = 0;
}

void Console::setColour(int fg, int bg) {
  // Background in the high four bits, foreground in the low four: 14 on 1 gives 30.
  colour_ = static_cast<std::uint8_t>((bg & 15) * 16 + (fg & 15));
}

void Console::locate(int row, int col) {
  row_ = row < 0 ? 0 : (row >= kRows ? kRows - 1 : row);
  col_ = col < 0 ? 0 : (col >= kCols ? kCols - 1 : col);
}

void Console::lineFeed() {
  if (row_ == kRows - 1)
    screen_.scrollUp();
  else
    ++row_;
}

void Console::advance() {
  if (++col_ == kCols) {
    col_ = 0;
    lineFeed();
  }
}

void Console::print(std::string_view text) {
  for (char c : text) {
    screen_.at(row_, col_) = Cell{static_cast<std::uint8_t>(c), colour_};
    advance();
  }
  // The line always ends here, even after a wrap: 80 characters from column 0 move the cursor down
  // two rows. Printing on the bottom row scrolls the screen.
  col_ = 0;
  lineFeed();
}

void Console::resetScreen() { cls(); }

void Console::teletype(std::uint8_t c) {
  screen_.at(row_, col_).ch = c;
  advance();
}

std::optional<char> Console::poll() {
  auto key = keyboard_.poll();
  if (!key) return std::nullopt;
  return keyChar(*key);
}

Key Console::waitKey(CursorHint cursor) {
  // Taking the notice removes it from the queue's side, so it stands for one key only.
  const std::optional<std::string> text = notice::take();
  if (!text) return keyboard_.wait(cursor);
  constexpr int kRow = kRows - 1;
  constexpr std::uint8_t kLightRed = 12;
  std::array<Cell, kCols> under;
  for (int c = 0; c < kCols; ++c) {
    under[c] = screen_.at(kRow, c);
    const bool inText = c < static_cast<int>(text->size());
    screen_.at(kRow, c) = Cell{static_cast<std::uint8_t>(inText ? (*text)[c] : ' '), kLightRed};
  }
  const Key key = keyboard_.wait(cursor);
  for (int c = 0; c < kCols; ++c) screen_.at(kRow, c) = under[c];
  return key;
}

char Console::menuKey(std::string_view keys, bool asTyped) {
  for (;;) {
    // A key without a character arrives as its scan code and is lower-cased as well: Down, 0x50,
    // reads as 'p'.
    char c = keyChar(waitKey(CursorHint{}));
    if (!asTyped) c = lowerCase(c);
    // Keys compare as signed characters: codes 128 to 255 fall below "a".
    if (c < 'a') continue;
    if (keys.find(c) != std::string_view::npos) return c;
  }
}

std::string Console::readLine() {
  // Keys typed ahead must not answer a question that was not yet on screen.
  keyboard_.discard();
  std::string line;
  // Where each typed character was echoed, so Backspace can go back to it
  // even after the echo wrapped.
  std::size_t n = 0;
  int rows[kMaxEntry], cols[kMaxEntry];
  for (;;) {
    Key key = waitKey(CursorHint{true, row_, col_});
    // Break, Enter, Backspace and Esc are all below 0x20, so they are handled before the filter
    // that drops control keys. They also still work when the line is full.
    if (key.ch == keys::kBreak) throw BreakRequested{};
    if (key.ch == keys::kEnter) break;
    if (key.ch == keys::kBackspace || key.ch == keys::kEsc) {
      // Esc takes back the whole line, Backspace one character.
      std::size_t keep = key.ch == keys::kEsc ? 0 : (n == 0 ? 0 : n - 1);
      // Erases from the end backwards, leaving the cursor where the first removed character stood.
      while (n > keep) {
        --n;
        row_ = rows[n];
        col_ = cols[n];
        screen_.at(row_, col_).ch = ' ';
      }
      line.resize(n);
      continue;
    }
    // Keys without a character and other control keys do not enter the line.
    if (key.ch < 0x20 || n == kMaxEntry) continue;
    rows[n] = row_;
    cols[n] = col_;
    ++n;
    line.push_back(static_cast<char>(key.ch));
    teletype(key.ch);
  }
  col_ = 0;
  lineFeed();
  return line;
}

std::string Console::textEntry() {
  teletype('?');
  return readLine();
}

std::int16_t Console::valueEntry() {
  for (;;) {
    teletype('?');
    if (auto v = parseValue(readLine())) return *v;
  }
}

std::int32_t Console::longValueEntry() {
  for (;;) {
    teletype('?');
    if (auto v = parseLongValue(readLine())) return *v;
  }
}

}  // namespace morlit
