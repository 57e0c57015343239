/*
 * Turns the code numbers stored for ships and classes into the texts the editors show, and
 * converts task force numbers and availability months between their stored and shown forms. The
 * names come from tables indexed by code through one bounds-checked lookup, while the conversions
 * are plain arithmetic.
 */
#include "ships/code_tables.h"

#include <string>

#include "console/console.h"

namespace morlit::codes {

namespace {
// The bound comes from the array's own size: the 20 ship types accept 0 to 19, and 20 or -1 gives
// an empty text.
template <std::size_t N>
std::string_view lookup(const std::string_view (&table)[N], int code) {
  return code >= 0 && code < static_cast<int>(N) ? table[code] : std::string_view{};
}

// A text's position is its stored code, so inserting one in the middle would rename the later
// codes in existing files.
constexpr std::string_view kShipTypes[] = {
    "",   "CV", "CVL", "CVE", "BB", "BC", "CA",  "CL",  "CLAA", "CS",
    "DD", "DE", "PC",  "APD", "AO", "AP", "LST", "MCS", "TK",   "SS",
};

constexpr std::string_view kNationalities[] = {
    "",        "Japanese Army",   "Japanese Navy", "Phillipine",  "Chinese",
    "Dutch",   "Indian",          "Australian",    "New Zealand", "British",
    "US Army", "US Marine Corps", "US Navy",
};

constexpr std::string_view kClassWeaponTypes[] = {
    "                      ", "Air Torpedo", "Torpedo", "Gun", "D-P Gun", "Anti-Aircraft", "ASW",
};
}  // namespace

std::string_view shipType(int code) { return lookup(kShipTypes, code); }
std::string_view nationality(int code) { return lookup(kNationalities, code); }
namespace {
void showCodes(Console& con, int firstRow, int last, std::string_view (*text)(int)) {
  con.cls();
  con.setColour(15);
  for (int code = 1; code <= last; ++code)
    con.printAt(firstRow + code - 1, 0, std::to_string(code) + " - " + std::string(text(code)));
}
}  // namespace

void showShipTypes(Console& con) { showCodes(con, 0, kLastShipType, shipType); }
void showNationalities(Console& con) { showCodes(con, 1, kLastNationality, nationality); }

std::string_view classWeaponType(int code) { return lookup(kClassWeaponTypes, code); }

int taskForceShown(int stored) { return stored - 50 > 0 ? stored - 50 : 0; }

// Stored 51 shows as 1 and is Axis, 101 shows as 51 and is Allied, and 151 shows as 101 and is
// unavailable.
std::string_view taskForceText(int stored) {
  int shown = taskForceShown(stored);
  if (shown == 0) return "Unassigned                ";
  if (shown <= 50) return "Axis TF";
  if (shown <= 100) return "Allied TF";
  return "Unavailable               ";
}

// Typing 7 stores 57 and 99 stores 149; 50 and anything outside 1 to 99 store 0, which reads back
// as unassigned.
int taskForceByte(int typed) {
  if (typed == 50 || typed > 99 || typed <= 0) return 0;
  return typed + 50;
}

// Value 13 gives month 2 and, below, year 1943. The sunk mark has no special case in either: 222
// would read as month 7 of 1950.
int availableMonth(int value) { return value % 12 + 1; }

std::string_view availableYear(int value) {
  constexpr std::string_view kYears[] = {"1942", "1943", "1944", "1945", "1946",
                                         "1947", "1948", "1949", "1950"};
  int i = value / 12;
  return kYears[i < 8 ? i : 8];
}

}  // namespace morlit::codes
