/*
 * Prints rows of a base list, taking the name and the owner code from the open file and turning
 * that code into the row's colour.
 */
#include "editors/base_list.h"

#include "console/record_screen.h"
#include "scenario/layout.h"
#include "scenario/names.h"

namespace morlit {

int baseOwnerColour(int owner) {
  switch (owner) {
    case 0:
    case 10:
      return 12;
    case 1:
    case 11:
      return 9;
    default:
      return 11;
  }
}

int baseOwner(FileHandle& file, int b) {
  // One byte per base, indexed by b itself: base 3 is at kBaseOwner + 3.
  return file.readByte(layout::kBaseOwner + static_cast<std::uint32_t>(b));
}

void printBaseListEntry(Console& con, FileHandle& file, int b, int row) {
  printListEntry(con, b, row, baseOwnerColour(baseOwner(file, b)), names::base(file, b));
}

}  // namespace morlit
