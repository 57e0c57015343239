/*
 * Draws one row of a ship list straight from the scenario file, going from the ship's class byte
 * to that class's type code and on to its text.
 */
#include "editors/ship_list.h"

#include "console/record_screen.h"
#include "scenario/codes.h"
#include "scenario/layout.h"
#include "scenario/names.h"

namespace morlit {

namespace L = layout;

std::string_view classTypeText(FileHandle& file, int cls) {
  return codes::shipType(file.readByte(L::kClassType + static_cast<std::uint32_t>(cls)));
}

void printShipListEntry(Console& con, FileHandle& file, int ship, int row) {
  auto s = static_cast<std::uint32_t>(ship);
  int colour = file.readByte(L::kShipNationality + s) <= 2 ? 14 : 9;
  printListEntry(con, ship, row, colour, classTypeText(file, file.readByte(L::kShipClass + s)));
  con.printAt(row, 15, names::ship(file, ship));
  con.printAt(row, 30, "TF");
  // A stored byte of 63 is shown as 13; 50 or less is shown as 0.
  con.locate(row, 32);
  con.printInt(
      static_cast<std::int16_t>(codes::taskForceShown(file.readByte(L::kShipTaskForce + s))));
}

}  // namespace morlit
