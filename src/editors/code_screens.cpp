/*
 * Draws tables of numbered codes as full screens, with one shared loop that takes its texts from a
 * lookup function.
 */
#include "editors/code_screens.h"

#include <string>

#include "scenario/codes.h"

namespace morlit::codes {

namespace {
// Codes start at 1, so code 3 with firstRow 1 lands on row 1 + 3 - 1 = 3.
void showCodes(Console& con, int firstRow, int last, std::string_view (*text)(int)) {
  con.cls();
  con.setColour(15);
  for (int code = 1; code <= last; ++code)
    con.printAt(firstRow + code - 1, 0, std::to_string(code) + " - " + std::string(text(code)));
}
}  // namespace

void showShipTypes(Console& con) { showCodes(con, 0, kLastShipType, shipType); }
void showNationalities(Console& con) { showCodes(con, 1, kLastNationality, nationality); }

}  // namespace morlit::codes
