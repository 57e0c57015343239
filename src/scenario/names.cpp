/*
 * Reads the name of a numbered record. Each function picks its region's name field from the
 * schema, and slot turns the record number into a file offset and reads one slot's width there.
 * The keys are resolved at compile time, so a misspelt one fails the build.
 */
#include "scenario/names.h"

#include "scenario/schema.h"

namespace morlit::names {

namespace {
std::string slot(FileHandle& file, const schema::FieldDef& name, int n) {
  // Offsets are unsigned, so any number names a plain offset in the file.
  return file.readName(name.at(n), static_cast<std::size_t>(name.width));
}
}  // namespace

std::string shipClass(FileHandle& f, int n) {
  return slot(f, schema::field("ship_classes", "name"), n);
}
std::string weapon(FileHandle& f, int n) { return slot(f, schema::field("weapons", "name"), n); }
std::string aircraft(FileHandle& f, int n) { return slot(f, schema::field("aircraft", "name"), n); }
std::string ship(FileHandle& f, int n) { return slot(f, schema::field("ships", "name"), n); }
std::string base(FileHandle& f, int n) { return slot(f, schema::field("bases", "name"), n); }
std::string airUnit(FileHandle& f, int n) { return slot(f, schema::field("air_units", "name"), n); }

}  // namespace morlit::names
