/*
 * Clears and scrolls the cell grid; scrolling copies top down, before any source is overwritten.
 */
#include "console/screen.h"

namespace morlit {

void Screen::clear(std::uint8_t attr) {
  for (auto& row : cells_) row.fill(Cell{' ', attr});
}

void Screen::scrollUp() {
  for (int r = 0; r + 1 < kRows; ++r) cells_[r] = cells_[r + 1];
  cells_[kRows - 1].fill(Cell{' ', kClearAttr});
}

}  // namespace morlit
