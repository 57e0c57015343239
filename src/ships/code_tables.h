#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The code tables of ships and classes, used by every editor that shows them.
// A code outside its table shows as nothing (an empty text), everywhere.
namespace morlit {
class Console;
}

namespace morlit::codes {

// Ship types 1..19.
inline constexpr int kLastShipType = 19;
std::string_view shipType(int code);
// Nationalities 1..12; 0 shows nothing too.
inline constexpr int kLastNationality = 12;
std::string_view nationality(int code);
// The code screens some entries show first, on a cleared screen in white:
// "1 - CV" and on from row 0, and "1 - Japanese Army" and on from row 1.
void showShipTypes(Console& con);
void showNationalities(Console& con);
// Weapon types as the class editor shows them, 0..6; type 0 is 22 spaces.
std::string_view classWeaponType(int code);

// The task force byte of a ship: 0, or the task force number plus 50.
int taskForceShown(int stored);
// "Unassigned" and "Unavailable" are padded to 26 characters.
std::string_view taskForceText(int stored);
// What the ship editor writes for a typed task force number.
int taskForceByte(int typed);

// Availability: 222 is sunk; otherwise months from January 1942.
inline constexpr int kSunk = 222;
int availableMonth(int value);
std::string_view availableYear(int value);

}  // namespace morlit::codes
