#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

#include "scenario/codes.h"
#include "scenario/layout.h"

// The scenario file described once, as data: every region with its record
// numbers and fields, and for each field its key, kind, place in the file,
// the limits its editor's entry applies and its code table. The editors,
// export, import, diff and check all read the layout from here. Keys are part
// of the command-line interface: stable, and never renamed.
namespace morlit::schema {

enum class Kind { kByte, kWord, kName };

// An entry's limits, applied in order: a number above `hi` becomes `hiTo`,
// then one below `lo` becomes `loTo`. A field without a lower limit stores a
// negative number as its low 8 bits. `custom` replaces both when a field's
// rule is not of this shape.
struct Limit {
  std::optional<int> hi, hiTo, lo, loTo;
  int (*custom)(int) = nullptr;
  int apply(int n) const;
};
constexpr Limit upTo(int hi) { return Limit{hi, hi, std::nullopt, std::nullopt}; }
constexpr Limit between(int lo, int hi) { return Limit{hi, hi, lo, lo}; }
constexpr Limit custom(int (*f)(int)) { return Limit{{}, {}, {}, {}, f}; }

// The entries' own rules that are not of the plain shape.
int minuteLimit(int n);      // 0, 1 and 2 stand for :00, :20 and :40
int taskForceXLimit(int n);  // 1..99, and 222 for "unavailable"
constexpr Limit wrapToZero(int hi) { return Limit{hi, 0, 0, 0}; }
// Locations below 1 are stored as 0, not as 1.
constexpr Limit location(int hi) { return Limit{hi, hi, 1, 0}; }
// Fewer than one aircraft is none.
constexpr Limit aircraftCount() { return Limit{250, 250, 1, 0}; }

struct FieldDef {
  std::string_view key;
  Kind kind;
  std::uint32_t offset;  // where record 0's slot would be
  int stride;            // bytes from one record to the next; 0 for one record
  int width;             // bytes of the value: 1, 2, or the name's slot
  Limit limit = {};      // what the editor's entry brings a number into
  int nameMax = 0;       // the characters an entry keeps of a name
  std::string_view (*codeText)(int) = nullptr;  // the code table, if any
  std::string_view doc = {};                    // what the value is, for people

  constexpr std::uint32_t at(int record) const {
    return offset + static_cast<std::uint32_t>(record) * static_cast<std::uint32_t>(stride);
  }
  constexpr std::uint32_t end(int record) const {
    return at(record) + static_cast<std::uint32_t>(width);
  }
  // The values a field can hold at all, whatever its entry gives.
  constexpr int minValue() const { return kind == Kind::kWord ? -32768 : 0; }
  constexpr int maxValue() const { return kind == Kind::kWord ? 32767 : 255; }
};

struct RegionDef {
  std::string_view key;
  int first, last;
  bool numbered;  // false for the one date block
  std::span<const FieldDef> fields;
  std::string_view doc = {};  // what the region holds, for people

  constexpr const FieldDef* find(std::string_view k) const {
    for (const FieldDef& f : fields)
      if (f.key == k) return &f;
    return nullptr;
  }
  constexpr const FieldDef* nameField() const {
    for (const FieldDef& f : fields)
      if (f.kind == Kind::kName) return &f;
    return nullptr;
  }
};

namespace detail {
namespace L = layout;
constexpr FieldDef byte(std::string_view key, std::string_view doc, std::uint32_t offset,
                        Limit limit, std::string_view (*codeText)(int) = nullptr) {
  return {key, Kind::kByte, offset, 1, 1, limit, 0, codeText, doc};
}
constexpr FieldDef word(std::string_view key, std::string_view doc, std::uint32_t offset,
                        Limit limit) {
  return {key, Kind::kWord, offset, 2, 2, limit, 0, nullptr, doc};
}
constexpr FieldDef name(std::string_view key, std::string_view doc, std::uint32_t offset, int slot,
                        int max) {
  return {key, Kind::kName, offset, slot, slot, {}, max, nullptr, doc};
}
// Mount k (1..4) of a class: four bytes per class, mount 1 first.
constexpr FieldDef mount(std::string_view key, std::string_view doc, std::uint32_t table, int k,
                         Limit limit) {
  FieldDef f = byte(key, doc, table + static_cast<std::uint32_t>(k - 1), limit);
  f.stride = L::kClassMounts;
  return f;
}
constexpr FieldDef date(std::string_view key, std::string_view doc, std::uint32_t offset,
                        Limit limit) {
  return {key, Kind::kByte, offset, 0, 1, limit, 0, nullptr, doc};
}

inline constexpr FieldDef kDate[] = {
    date("minute", "minute: 0, 20 or 40", L::kDateMinute, custom(minuteLimit)),
    date("hour", "hour", L::kDateHour, wrapToZero(24)),
    date("day", "day of the month", L::kDateDay, between(1, 31)),
    date("month", "month", L::kDateMonth, between(1, 12)),
    date("year", "year, its last two digits", L::kDateYear, wrapToZero(99)),
};

inline constexpr FieldDef kShipClasses[] = {
    name("name", "ship class name", L::kClassName, L::kClassNameWidth, L::kClassNameWidth),
    byte("type", "ship type", L::kClassType, between(1, codes::kLastShipType), codes::shipType),
    mount("weapon_1", "weapon number of mount 1", L::kClassWeapon, 1, upTo(L::kWeaponCount)),
    mount("weapon_2", "weapon number of mount 2", L::kClassWeapon, 2, upTo(L::kWeaponCount)),
    mount("weapon_3", "weapon number of mount 3", L::kClassWeapon, 3, upTo(L::kWeaponCount)),
    mount("weapon_4", "weapon number of mount 4", L::kClassWeapon, 4, upTo(L::kWeaponCount)),
    mount("weapon_1_qty", "weapon quantity of mount 1", L::kClassWeaponQty, 1, upTo(250)),
    mount("weapon_2_qty", "weapon quantity of mount 2", L::kClassWeaponQty, 2, upTo(250)),
    mount("weapon_3_qty", "weapon quantity of mount 3", L::kClassWeaponQty, 3, upTo(250)),
    mount("weapon_4_qty", "weapon quantity of mount 4", L::kClassWeaponQty, 4, upTo(250)),
    byte("durability", "durability", L::kClassDurability, upTo(250)),
    byte("armor", "armor", L::kClassArmor, upTo(250)),
    byte("capacity", "aircraft capacity", L::kClassCapacity, upTo(250)),
    byte("speed", "speed", L::kClassSpeed, upTo(250)),
    word("pool", "number in pool", L::kClassPool, upTo(250)),
};

inline constexpr FieldDef kWeapons[] = {
    name("name", "weapon name", L::kWeaponName, L::kWeaponNameWidth, L::kWeaponNameWidth),
    byte("warhead", "warhead", L::kWeaponWarhead, upTo(250)),
    byte("range", "range", L::kWeaponRange, upTo(255)),
    byte("flak", "flak", L::kWeaponFlak, upTo(255)),
    byte("accuracy", "accuracy", L::kWeaponAccuracy, upTo(255)),
    // Type 6 can be shown but not entered.
    byte("type", "weapon type", L::kWeaponType, upTo(5), codes::weaponType),
};

inline constexpr FieldDef kAircraft[] = {
    // One short of the slot, so every name an entry gives keeps its terminator.
    name("name", "aircraft type name (the editor's entry keeps 13 characters)", L::kAircraftName,
         L::kAircraftNameWidth, L::kAircraftNameWidth - 1),
    byte("role", "role", L::kAircraftRole, upTo(7), codes::aircraftRole),
    byte("maneuver", "maneuver", L::kAircraftManeuver, upTo(255)),
    byte("guns", "guns", L::kAircraftGuns, upTo(255)),
    byte("bomb_load", "bomb load", L::kAircraftBombLoad, upTo(255)),
    byte("range", "range", L::kAircraftRange, upTo(255)),
    byte("durability", "durability", L::kAircraftDurability, upTo(255)),
    byte("delay", "delay in weeks", L::kAircraftDelay, upTo(255)),
    byte("cost", "cost", L::kAircraftCost, upTo(255)),
};

inline constexpr FieldDef kShips[] = {
    name("name", "ship name", L::kShipName, L::kShipNameWidth, L::kShipNameWidth),
    byte("class", "ship class number", L::kShipClass, between(1, L::kClassCount)),
    byte("damage", "damage", L::kShipDamage, upTo(250)),
    byte("task_force", "task force: its number + 50, 0 none", L::kShipTaskForce,
         custom(codes::taskForceByte)),
    byte("nationality", "nationality", L::kShipNationality, upTo(codes::kLastNationality),
         codes::nationality),
    byte("fuel", "fuel", L::kShipFuel, upTo(250)),
    byte("ammunition", "ammunition", L::kShipAmmunition, upTo(250)),
    byte("available", "availability: months from January 1942, 222 sunk", L::kShipAvailable,
         upTo(codes::kSunk)),
    byte("fire_level", "fire level", L::kShipFireLevel, upTo(250)),
    byte("cargo", "cargo", L::kShipCargo, upTo(200)),
};

inline constexpr FieldDef kTaskForces[] = {
    byte("home_base", "home base number", L::kTaskForceHomeBase, between(1, L::kBaseCount)),
    byte("target_base", "target base number", L::kTaskForceTargetBase, between(1, L::kBaseCount)),
    byte("mission", "mission", L::kTaskForceMission, between(1, 6), codes::mission),
    byte("ships", "number of ships", L::kTaskForceShips, between(0, 222)),
    byte("unknown_2", "unknown 2", L::kTaskForceUnknown2, between(0, 222)),
    byte("movement_points", "movement points", L::kTaskForceMovement, between(0, 222)),
    byte("direction", "direction", L::kTaskForceDirection, between(0, 5)),
    word("flagship", "flagship ship number", L::kTaskForceFlagship, between(0, L::kShipCount)),
    byte("x", "map position X, 222 unavailable", L::kTaskForcePositionX, custom(taskForceXLimit)),
    byte("y", "map position Y", L::kTaskForcePositionY, between(1, 79)),
};

inline constexpr FieldDef kBases[] = {
    name("name", "base name", L::kBaseName, L::kBaseNameWidth, L::kBaseNameWidth),
    byte("owner", "owner: 0 Axis, 1 Allied, 10 and 11 inactive", L::kBaseOwner, between(0, 11),
         codes::baseOwner),
    byte("capacity", "capacity", L::kBaseCapacity, upTo(255)),
    word("fuel", "fuel", L::kBaseFuel, upTo(30000)),
    byte("x", "map position X", L::kBasePositionX, location(99)),
    byte("y", "map position Y", L::kBasePositionY, location(79)),
    byte("damage", "damage", L::kBaseDamage, between(0, 99)),
};

inline constexpr FieldDef kAirUnits[] = {
    name("name", "air unit name", L::kAirUnitName, L::kAirUnitNameWidth, L::kAirUnitNameWidth),
    byte("aircraft", "aircraft type number", L::kAirUnitAircraft, between(1, L::kAircraftCount)),
    // Changed through the base type menu, which gives 0, 1..49 and 101..149.
    byte("base", "base: land base b, carrier ship s as s + 100, 0 none", L::kAirUnitBase, {}),
    byte("experience", "experience", L::kAirUnitExperience, between(1, 120)),
    byte("damaged", "damaged aircraft", L::kAirUnitDamaged, aircraftCount()),
    byte("ready", "ready aircraft", L::kAirUnitReady, aircraftCount()),
    byte("nationality", "nationality", L::kAirUnitNationality, between(1, codes::kLastNationality),
         codes::nationality),
};
}  // namespace detail

// The regions in the order every tool lists them.
inline constexpr RegionDef kRegions[] = {
    {"date", 1, 1, false, detail::kDate, "the scenario date"},
    {"ship_classes", 1, layout::kClassCount, true, detail::kShipClasses, "ship classes"},
    {"weapons", 1, layout::kWeaponCount, true, detail::kWeapons, "weapons"},
    {"aircraft", 1, layout::kAircraftCount, true, detail::kAircraft, "aircraft types"},
    {"ships", 1, layout::kShipCount, true, detail::kShips, "ships"},
    {"task_forces", 1, layout::kTaskForceCount, true, detail::kTaskForces,
     "task forces: 1-49 Axis, 51-99 Allied, 50 unused"},
    {"bases", 1, layout::kBaseCount, true, detail::kBases, "land bases"},
    {"air_units", 1, layout::kAirUnitCount, true, detail::kAirUnits, "air units"},
};

// The map file's one field: cell (x, y) is record 100 * y + x.
inline constexpr FieldDef kMapTerrain{"terrain", Kind::kByte,   0, 1, 1, between(0, 55), 0,
                                      nullptr,   "terrain code"};

// Every field says what it is: the schema's documentation is generated from it.
static_assert([] {
  for (const RegionDef& r : kRegions) {
    if (r.doc.empty()) return false;
    for (const FieldDef& f : r.fields)
      if (f.doc.empty()) return false;
  }
  return !kMapTerrain.doc.empty();
}());

constexpr const RegionDef* findRegion(std::string_view key) {
  for (const RegionDef& r : kRegions)
    if (r.key == key) return &r;
  return nullptr;
}

// Which record's field holds a byte of a scenario file: a byte that none
// holds (record 0's slots, the gaps between tables, bytes past them) is no
// value's.
struct FieldAt {
  const RegionDef* region;
  const FieldDef* field;
  int record;
};
// Nothing for a byte no field holds.
std::optional<FieldAt> fieldAt(std::uint32_t offset);

// A field by its keys, for the editors' tables: an unknown key does not
// compile.
consteval const FieldDef& field(std::string_view region, std::string_view key) {
  // Compares keys only, no pointers: GCC's sanitizers reject a pointer
  // comparison in a constant expression.
  for (const RegionDef& r : kRegions) {
    if (r.key != region) continue;
    for (const FieldDef& f : r.fields)
      if (f.key == key) return f;
    throw std::logic_error("no such field");
  }
  throw std::logic_error("no such region");
}

}  // namespace morlit::schema
