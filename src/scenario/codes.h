#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The code tables of the scenario: what a stored code means, as the editors
// show it and the text export writes it. A code outside its table shows as
// nothing (an empty text), everywhere.
namespace morlit::codes {

// Ship types 1..19.
inline constexpr int kLastShipType = 19;
std::string_view shipType(int code);
// The types that carry aircraft: CV, CVL and CVE.
constexpr bool isCarrierType(int code) { return code >= 1 && code <= 3; }
// An air unit's base code of a ship: this plus the ship's number.
inline constexpr int kShipBase = 100;
// Nationalities 1..12; 0 shows nothing too.
inline constexpr int kLastNationality = 12;
std::string_view nationality(int code);
// Weapon types as the class editor shows them, 0..6; type 0 is 22 spaces.
std::string_view classWeaponType(int code);
// Weapon types as the weapon editor shows them, 0..6.
std::string_view weaponType(int code);
// Aircraft roles 0..7.
std::string_view aircraftRole(int code);
// Task force missions 1..6; 0 shows as spaces.
std::string_view mission(int code);
// The side of task force number tf: 1..49 Axis, 51..99 Allied, 50 unused.
// Padded to 10 characters as the task force editor shows it.
std::string_view taskForceSide(int tf);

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
// As the ship editor shows it: "Sunk", or the month and year, "11/1942".
std::string availableText(int value);

// Base owners: 0 Axis, 1 Allied, 10 inactive Axis, 11 inactive Allied.
std::string_view baseOwner(int owner);

}  // namespace morlit::codes
