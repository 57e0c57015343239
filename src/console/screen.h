#pragma once

#include <array>
#include <cstdint>

namespace morlit {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;
// The attribute of a cleared cell: light grey on black.
inline constexpr std::uint8_t kClearAttr = 7;

struct Cell {
  std::uint8_t ch = ' ';  // code page 437 character code
  std::uint8_t attr = kClearAttr;
  bool operator==(const Cell&) const = default;
};

// The shared 80x25 text screen: plain data, like video memory. Every program
// unit writes into the same one.
class Screen {
 public:
  Screen() { clear(); }

  Cell& at(int row, int col) { return cells_[row][col]; }
  const Cell& at(int row, int col) const { return cells_[row][col]; }

  void clear(std::uint8_t attr = kClearAttr);
  // Moves rows 1..24 up one row and blanks row 24 in the cleared colour.
  void scrollUp();

 private:
  std::array<std::array<Cell, kCols>, kRows> cells_;
};

}  // namespace morlit
