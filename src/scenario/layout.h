#pragma once

#include <cstdint>

// Where every table of the scenario file lies. A field of record n sits at its
// table's first offset plus n times the field's width; records count from 1,
// so the slot of record 0 is never shown or written.
namespace morlit::layout {

// Ship classes 1..199.
inline constexpr int kClassCount = 199;
inline constexpr std::uint32_t kClassName = 0;  // 13-byte slots
inline constexpr int kClassNameWidth = 13;
inline constexpr std::uint32_t kClassType = 2600;
inline constexpr std::uint32_t kClassWeapon = 2800;     // 4 bytes per class
inline constexpr std::uint32_t kClassWeaponQty = 3600;  // 4 bytes per class
inline constexpr int kClassMounts = 4;
inline constexpr std::uint32_t kClassDurability = 4400;
inline constexpr std::uint32_t kClassArmor = 4600;
inline constexpr std::uint32_t kClassCapacity = 4800;
inline constexpr std::uint32_t kClassSpeed = 5000;
inline constexpr std::uint32_t kClassPool = 5200;  // word field

// Weapons 1..99.
inline constexpr int kWeaponCount = 99;
inline constexpr std::uint32_t kWeaponName = 5600;  // 15-byte slots
inline constexpr int kWeaponNameWidth = 15;
inline constexpr std::uint32_t kWeaponWarhead = 7100;
inline constexpr std::uint32_t kWeaponRange = 7200;
inline constexpr std::uint32_t kWeaponFlak = 7300;
inline constexpr std::uint32_t kWeaponAccuracy = 7400;
inline constexpr std::uint32_t kWeaponType = 7500;

// Aircraft types 1..99.
inline constexpr int kAircraftCount = 99;
inline constexpr std::uint32_t kAircraftName = 7600;  // 14-byte slots
inline constexpr int kAircraftNameWidth = 14;
inline constexpr std::uint32_t kAircraftRole = 9000;
inline constexpr std::uint32_t kAircraftManeuver = 9100;
inline constexpr std::uint32_t kAircraftGuns = 9200;
inline constexpr std::uint32_t kAircraftBombLoad = 9300;
inline constexpr std::uint32_t kAircraftRange = 9400;
inline constexpr std::uint32_t kAircraftDurability = 9500;
inline constexpr std::uint32_t kAircraftDelay = 9600;
inline constexpr std::uint32_t kAircraftCost = 9700;

// Ships 1..499.
inline constexpr int kShipCount = 499;
inline constexpr std::uint32_t kShipName = 9800;  // 15-byte slots
inline constexpr int kShipNameWidth = 15;
inline constexpr std::uint32_t kShipClass = 17300;
inline constexpr std::uint32_t kShipCargo = 17800;
inline constexpr std::uint32_t kShipDamage = 18300;
inline constexpr std::uint32_t kShipTaskForce = 18800;
inline constexpr std::uint32_t kShipNationality = 19300;
inline constexpr std::uint32_t kShipFuel = 19800;
inline constexpr std::uint32_t kShipAmmunition = 20300;
inline constexpr std::uint32_t kShipAvailable = 20800;
inline constexpr std::uint32_t kShipFireLevel = 21300;

// Base damage, bases 1..49.
inline constexpr std::uint32_t kBaseDamage = 27000;

// Task forces 1..99.
inline constexpr int kTaskForceCount = 99;
inline constexpr std::uint32_t kTaskForceHomeBase = 27800;
inline constexpr std::uint32_t kTaskForceTargetBase = 27900;
inline constexpr std::uint32_t kTaskForceMission = 28000;
inline constexpr std::uint32_t kTaskForceShips = 28100;
inline constexpr std::uint32_t kTaskForceUnknown2 = 28200;
inline constexpr std::uint32_t kTaskForceMovement = 28300;
inline constexpr std::uint32_t kTaskForceDirection = 28400;
inline constexpr std::uint32_t kTaskForceFlagship = 28500;  // word field

// Bases 1..49.
inline constexpr int kBaseCount = 49;
inline constexpr std::uint32_t kBaseName = 28700;  // 15-byte slots
inline constexpr int kBaseNameWidth = 15;
inline constexpr std::uint32_t kBaseOwner = 29450;
inline constexpr std::uint32_t kBaseCapacity = 29500;
inline constexpr std::uint32_t kBaseFuel = 29550;  // word field

// Air units 1..249.
inline constexpr int kAirUnitCount = 249;
inline constexpr std::uint32_t kAirUnitName = 29650;  // 15-byte slots
inline constexpr int kAirUnitNameWidth = 15;
inline constexpr std::uint32_t kAirUnitAircraft = 33400;
inline constexpr std::uint32_t kAirUnitBase = 33650;
inline constexpr std::uint32_t kAirUnitExperience = 33900;
inline constexpr std::uint32_t kAirUnitDamaged = 34150;
inline constexpr std::uint32_t kAirUnitReady = 35150;
inline constexpr std::uint32_t kAirUnitNationality = 36400;

// Map positions, shared: base b at entry b, task force t at entry 50 + t.
inline constexpr std::uint32_t kPositionX = 36650;
inline constexpr std::uint32_t kPositionY = 36900;
inline constexpr std::uint32_t kBasePositionX = kPositionX;
inline constexpr std::uint32_t kBasePositionY = kPositionY;
inline constexpr std::uint32_t kTaskForcePositionX = kPositionX + 50;
inline constexpr std::uint32_t kTaskForcePositionY = kPositionY + 50;

// Scenario date block.
inline constexpr std::uint32_t kDateMinute = 39155;
inline constexpr std::uint32_t kDateHour = 39156;
inline constexpr std::uint32_t kDateDay = 39157;
inline constexpr std::uint32_t kDateMonth = 39158;
inline constexpr std::uint32_t kDateYear = 39159;
// The first offset past every region.
inline constexpr std::uint32_t kScenarioSize = 39160;

// Map file: a 100 x 80 grid of terrain bytes, cell (x, y) at 100 * y + x.
inline constexpr int kMapWidth = 100;
inline constexpr int kMapHeight = 80;
inline constexpr std::uint32_t kMapSize = kMapWidth * kMapHeight;

}  // namespace morlit::layout
