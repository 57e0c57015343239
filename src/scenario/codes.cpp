/*
 * Turns stored codes into fixed texts and converts task force and availability values by
 * arithmetic. The table lookups share one bounds check. Nothing here keeps state, so calls may
 * come in any order, and the views returned point at string literals, which last for the whole
 * run.
 */
#include "scenario/codes.h"

namespace morlit::codes {

namespace {
// N comes from the table itself, so an added entry widens the accepted range. With 20 ship types,
// 19 gives "SS" and 20 an empty text.
template <std::size_t N>
std::string_view lookup(const std::string_view (&table)[N], int code) {
  return code >= 0 && code < static_cast<int>(N) ? table[code] : std::string_view{};
}

// The position is the code: isCarrierType counts on CV, CVL and CVE staying at 1 to 3.
constexpr std::string_view kShipTypes[] = {
    "",   "CV", "CVL", "CVE", "BB", "BC", "CA",  "CL",  "CLAA", "CS",
    "DD", "DE", "PC",  "APD", "AO", "AP", "LST", "MCS", "TK",   "SS",
};

constexpr std::string_view kNationalities[] = {
    "",        "Japanese Army",   "Japanese Navy", "Phillipine",  "Chinese",
    "Dutch",   "Indian",          "Australian",    "New Zealand", "British",
    "US Army", "US Marine Corps", "US Navy",
};

constexpr std::string_view kWeaponTypes[] = {
    "Bomb", "Air Torpedo", "Torpedo", "Gun", "Dual Purpose Gun", "Flak", "ASW",
};

constexpr std::string_view kRoles[] = {
    "Fighter",         "Fighter-Bomber", "Dive Bomber", "Torpedo Bomber",
    "Tactical Bomber", "Heavy Bomber",   "Transport",   "Patrol",
};

// Mission 0 shows blank and cannot be entered.
constexpr std::string_view kMissions[] = {
    "                ", "Air",         "Surface",       "Bombardment",
    "Transport 1",      "Transport 2", "Replenishment",
};

constexpr std::string_view kClassWeaponTypes[] = {
    "                      ", "Air Torpedo", "Torpedo", "Gun", "D-P Gun", "Anti-Aircraft", "ASW",
};
}  // namespace

std::string_view shipType(int code) { return lookup(kShipTypes, code); }
std::string_view nationality(int code) { return lookup(kNationalities, code); }
std::string_view classWeaponType(int code) { return lookup(kClassWeaponTypes, code); }
std::string_view weaponType(int code) { return lookup(kWeaponTypes, code); }
std::string_view aircraftRole(int code) { return lookup(kRoles, code); }
std::string_view mission(int code) { return lookup(kMissions, code); }

std::string_view taskForceSide(int tf) {
  if (tf < 50) return "Axis      ";
  if (tf == 50) return "DO NOT USE";
  return "Allied    ";
}

std::string_view baseOwner(int owner) {
  switch (owner) {
    case 0:
      return "Axis";
    case 1:
      return "Allied";
    case 10:
      return "Inactive Axis";
    case 11:
      return "Inactive Allied";
    default:
      return {};
  }
}

// Bytes 0 to 50 all show as 0; 62 shows as 12.
int taskForceShown(int stored) { return stored - 50 > 0 ? stored - 50 : 0; }

// Bytes 51 to 100 read as Axis, 101 to 150 as Allied, and higher ones as unavailable.
std::string_view taskForceText(int stored) {
  int shown = taskForceShown(stored);
  if (shown == 0) return "Unassigned                ";
  if (shown <= 50) return "Axis TF";
  if (shown <= 100) return "Allied TF";
  return "Unavailable               ";
}

// Undoes taskForceShown for an accepted number: 12 is stored as 62. A refused one becomes 0, which
// reads back as unassigned.
int taskForceByte(int typed) {
  if (typed == 50 || typed > 99 || typed <= 0) return 0;
  return typed + 50;
}

int availableMonth(int value) { return value % 12 + 1; }

std::string_view availableYear(int value) {
  constexpr std::string_view kYears[] = {"1942", "1943", "1944", "1945", "1946",
                                         "1947", "1948", "1949", "1950"};
  // Value 11 is still 1942 and 12 starts 1943; from 96 on the year stays 1950, which keeps the
  // index inside the table.
  int i = value / 12;
  return kYears[i < 8 ? i : 8];
}

std::string availableText(int value) {
  // Tested before the arithmetic, which would turn 222 into "7/1950".
  if (value == kSunk) return "Sunk";
  return std::to_string(availableMonth(value)) + '/' + std::string(availableYear(value));
}

}  // namespace morlit::codes
