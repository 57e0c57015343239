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
constexpr FieldDef byte(std::string_view key, std::uint32_t offset, Limit limit,
                        std::string_view (*codeText)(int) = nullptr) {
  return {key, Kind::kByte, offset, 1, 1, limit, 0, codeText};
}
constexpr FieldDef word(std::string_view key, std::uint32_t offset, Limit limit) {
  return {key, Kind::kWord, offset, 2, 2, limit};
}
constexpr FieldDef name(std::string_view key, std::uint32_t offset, int slot, int max) {
  return {key, Kind::kName, offset, slot, slot, {}, max};
}
// Mount k (1..4) of a class: four bytes per class, mount 1 first.
constexpr FieldDef mount(std::string_view key, std::uint32_t table, int k, Limit limit) {
  return {key, Kind::kByte, table + static_cast<std::uint32_t>(k - 1), L::kClassMounts, 1, limit};
}
constexpr FieldDef date(std::string_view key, std::uint32_t offset, Limit limit) {
  return {key, Kind::kByte, offset, 0, 1, limit};
}

inline constexpr FieldDef kDate[] = {
    date("minute", L::kDateMinute, custom(minuteLimit)),
    date("hour", L::kDateHour, wrapToZero(24)),
    date("day", L::kDateDay, between(1, 31)),
    date("month", L::kDateMonth, between(1, 12)),
    date("year", L::kDateYear, wrapToZero(99)),
};

inline constexpr FieldDef kShipClasses[] = {
    name("name", L::kClassName, L::kClassNameWidth, L::kClassNameWidth),
    byte("type", L::kClassType, between(1, codes::kLastShipType), codes::shipType),
    mount("weapon_1", L::kClassWeapon, 1, upTo(L::kWeaponCount)),
    mount("weapon_2", L::kClassWeapon, 2, upTo(L::kWeaponCount)),
    mount("weapon_3", L::kClassWeapon, 3, upTo(L::kWeaponCount)),
    mount("weapon_4", L::kClassWeapon, 4, upTo(L::kWeaponCount)),
    mount("weapon_1_qty", L::kClassWeaponQty, 1, upTo(250)),
    mount("weapon_2_qty", L::kClassWeaponQty, 2, upTo(250)),
    mount("weapon_3_qty", L::kClassWeaponQty, 3, upTo(250)),
    mount("weapon_4_qty", L::kClassWeaponQty, 4, upTo(250)),
    byte("durability", L::kClassDurability, upTo(250)),
    byte("armor", L::kClassArmor, upTo(250)),
    byte("capacity", L::kClassCapacity, upTo(250)),
    byte("speed", L::kClassSpeed, upTo(250)),
    word("pool", L::kClassPool, upTo(250)),
};

inline constexpr FieldDef kWeapons[] = {
    name("name", L::kWeaponName, L::kWeaponNameWidth, L::kWeaponNameWidth),
    byte("warhead", L::kWeaponWarhead, upTo(250)),
    byte("range", L::kWeaponRange, upTo(255)),
    byte("flak", L::kWeaponFlak, upTo(255)),
    byte("accuracy", L::kWeaponAccuracy, upTo(255)),
    // Type 6 can be shown but not entered.
    byte("type", L::kWeaponType, upTo(5), codes::weaponType),
};

inline constexpr FieldDef kAircraft[] = {
    // One short of the slot, so every name an entry gives keeps its terminator.
    name("name", L::kAircraftName, L::kAircraftNameWidth, L::kAircraftNameWidth - 1),
    byte("role", L::kAircraftRole, upTo(7), codes::aircraftRole),
    byte("maneuver", L::kAircraftManeuver, upTo(255)),
    byte("guns", L::kAircraftGuns, upTo(255)),
    byte("bomb_load", L::kAircraftBombLoad, upTo(255)),
    byte("range", L::kAircraftRange, upTo(255)),
    byte("durability", L::kAircraftDurability, upTo(255)),
    byte("delay", L::kAircraftDelay, upTo(255)),
    byte("cost", L::kAircraftCost, upTo(255)),
};

inline constexpr FieldDef kShips[] = {
    name("name", L::kShipName, L::kShipNameWidth, L::kShipNameWidth),
    byte("class", L::kShipClass, between(1, L::kClassCount)),
    byte("damage", L::kShipDamage, upTo(250)),
    byte("task_force", L::kShipTaskForce, custom(codes::taskForceByte)),
    byte("nationality", L::kShipNationality, upTo(codes::kLastNationality), codes::nationality),
    byte("fuel", L::kShipFuel, upTo(250)),
    byte("ammunition", L::kShipAmmunition, upTo(250)),
    byte("available", L::kShipAvailable, upTo(codes::kSunk)),
    byte("fire_level", L::kShipFireLevel, upTo(250)),
    byte("cargo", L::kShipCargo, upTo(200)),
};

inline constexpr FieldDef kTaskForces[] = {
    byte("home_base", L::kTaskForceHomeBase, between(1, L::kBaseCount)),
    byte("target_base", L::kTaskForceTargetBase, between(1, L::kBaseCount)),
    byte("mission", L::kTaskForceMission, between(1, 6), codes::mission),
    byte("ships", L::kTaskForceShips, between(0, 222)),
    byte("unknown_2", L::kTaskForceUnknown2, between(0, 222)),
    byte("movement_points", L::kTaskForceMovement, between(0, 222)),
    byte("direction", L::kTaskForceDirection, between(0, 5)),
    word("flagship", L::kTaskForceFlagship, between(0, L::kShipCount)),
    byte("x", L::kTaskForcePositionX, custom(taskForceXLimit)),
    byte("y", L::kTaskForcePositionY, between(1, 79)),
};

inline constexpr FieldDef kBases[] = {
    name("name", L::kBaseName, L::kBaseNameWidth, L::kBaseNameWidth),
    byte("owner", L::kBaseOwner, between(0, 11), codes::baseOwner),
    byte("capacity", L::kBaseCapacity, upTo(255)),
    word("fuel", L::kBaseFuel, upTo(30000)),
    byte("x", L::kBasePositionX, location(99)),
    byte("y", L::kBasePositionY, location(79)),
    byte("damage", L::kBaseDamage, between(0, 99)),
};

inline constexpr FieldDef kAirUnits[] = {
    name("name", L::kAirUnitName, L::kAirUnitNameWidth, L::kAirUnitNameWidth),
    byte("aircraft", L::kAirUnitAircraft, between(1, L::kAircraftCount)),
    // Changed through the base type menu, which gives 0, 1..49 and 101..149.
    byte("base", L::kAirUnitBase, {}),
    byte("experience", L::kAirUnitExperience, between(1, 120)),
    byte("damaged", L::kAirUnitDamaged, aircraftCount()),
    byte("ready", L::kAirUnitReady, aircraftCount()),
    byte("nationality", L::kAirUnitNationality, between(1, codes::kLastNationality),
         codes::nationality),
};
}  // namespace detail

// The regions in the order every tool lists them.
inline constexpr RegionDef kRegions[] = {
    {"date", 1, 1, false, detail::kDate},
    {"ship_classes", 1, layout::kClassCount, true, detail::kShipClasses},
    {"weapons", 1, layout::kWeaponCount, true, detail::kWeapons},
    {"aircraft", 1, layout::kAircraftCount, true, detail::kAircraft},
    {"ships", 1, layout::kShipCount, true, detail::kShips},
    {"task_forces", 1, layout::kTaskForceCount, true, detail::kTaskForces},
    {"bases", 1, layout::kBaseCount, true, detail::kBases},
    {"air_units", 1, layout::kAirUnitCount, true, detail::kAirUnits},
};

// The map file's one field: cell (x, y) is record 100 * y + x.
inline constexpr FieldDef kMapTerrain{"terrain", Kind::kByte, 0, 1, 1, between(0, 55)};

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
const FieldAt* fieldAt(std::uint32_t offset);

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
