#include "scenario/names.h"

#include "scenario/layout.h"

namespace morlit::names {

namespace {
std::string slot(FileHandle& file, std::uint32_t table, int width, int n) {
  // Offsets are unsigned, so any number names a plain offset in the file.
  return file.readName(table + static_cast<std::uint32_t>(n) * static_cast<std::uint32_t>(width),
                       static_cast<std::size_t>(width));
}
}  // namespace

namespace L = layout;

std::string shipClass(FileHandle& f, int n) {
  return slot(f, L::kClassName, L::kClassNameWidth, n);
}
std::string weapon(FileHandle& f, int n) { return slot(f, L::kWeaponName, L::kWeaponNameWidth, n); }
std::string aircraft(FileHandle& f, int n) {
  return slot(f, L::kAircraftName, L::kAircraftNameWidth, n);
}
std::string ship(FileHandle& f, int n) { return slot(f, L::kShipName, L::kShipNameWidth, n); }
std::string base(FileHandle& f, int n) { return slot(f, L::kBaseName, L::kBaseNameWidth, n); }
std::string airUnit(FileHandle& f, int n) {
  return slot(f, L::kAirUnitName, L::kAirUnitNameWidth, n);
}

}  // namespace morlit::names
