#pragma once

#include <cstdint>
#include <optional>

namespace morlit {

// A key as the PC keyboard reports it: a character code, and the scan code
// that keys without a character (function and cursor keys) are known by.
struct Key {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
  bool operator==(const Key&) const = default;
};

namespace keys {
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kEsc = 27;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kBreak = 3;  // Ctrl+C
inline constexpr std::uint8_t kF1 = 0x3B;  // F1..F10 are 0x3B..0x44
inline constexpr std::uint8_t kHome = 0x47;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kPgUp = 0x49;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kEnd = 0x4F;
inline constexpr std::uint8_t kDown = 0x50;
inline constexpr std::uint8_t kPgDn = 0x51;
inline constexpr std::uint8_t kIns = 0x52;
inline constexpr std::uint8_t kDel = 0x53;
inline constexpr Key scan(std::uint8_t code) { return Key{0, code}; }
inline constexpr Key ch(std::uint8_t c) { return Key{c, 0}; }
}  // namespace keys

// Where the terminal's cursor should stand while the program waits.
struct CursorHint {
  bool visible = false;
  int row = 0;
  int col = 0;
};

// The keyboard and the presentation of the screen, as the console sees them.
// The real one is the terminal; tests use a scripted one.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // A key if one is waiting, without waiting and without presenting.
  virtual std::optional<Key> poll() = 0;
  // Presents the screen, then blocks until a key comes.
  virtual Key wait(CursorHint cursor) = 0;
  // Drops every key typed ahead.
  virtual void discard() = 0;
};

}  // namespace morlit
