#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "scenario/image.h"
#include "scenario/schema.h"

// What differs between two scenario files, or two map files, field by field:
// the engine behind `morlit diff`, and what `morlit import` reports it
// changed. Changes come in the order every tool lists them: regions as the
// schema has them, records by number, fields as the schema has them; map
// cells row by row; then the bytes no field shows, then the length.
namespace morlit::core {

struct Change {
  enum class Kind {
    kField,    // a scenario field: region, field, number
    kCell,     // a map cell: x, y (field is schema::kMapTerrain)
    kUnowned,  // bytes no field's value shows: count, first, last
    kLength,   // the files' lengths: oldValue, newValue
  };
  Kind kind = Kind::kField;
  const schema::RegionDef* region = nullptr;
  const schema::FieldDef* field = nullptr;
  int number = 0;  // the record; 0 for the date
  int x = 0, y = 0;
  std::string recordName;                // the record's name in the newer file, as bytes
  long long oldValue = 0, newValue = 0;  // numbers, and lengths
  std::string oldName, newName;          // a name field's bytes
  std::size_t count = 0;
  std::uint32_t first = 0, last = 0;

  // Where a field's or a cell's slot begins in the file.
  std::uint32_t at() const {
    return kind == Kind::kCell ? field->at(y * layout::kMapWidth + x) : field->at(number);
  }
  bool operator==(const Change&) const = default;
};

std::vector<Change> scenarioChanges(const Image& older, const Image& newer);
std::vector<Change> mapChanges(const Image& older, const Image& newer);

// One change as a line of text, without its newline:
//   ships 12 "Hood": damage 0 -> 30
//   date: year 41 -> 42
//   map 12,34: 3 -> 7
//   unowned: 3 bytes differ between offsets 0 and 14
//   length: 39160 -> 39170
std::string changeText(const Change& c);
// One change as a JSON object: region, number, field, old, new; or the
// summaries' region, count, first, last and region, old, new.
nlohmann::ordered_json changeJson(const Change& c);

// The parts of those that `morlit merge` words its conflicts with too. Of a
// field or a cell change: where it is, as its line names it
// (ships 12 "Hood": damage, date: year, map 12,34), and as JSON's region,
// number and field; a value of its field, a number or a name as a JSON
// string.
std::string changePlace(const Change& c);
nlohmann::ordered_json placeJson(const Change& c);
std::string valueText(const Change& c, long long number, const std::string& name);
nlohmann::ordered_json valueJson(const Change& c, long long number, const std::string& name);
// Of a summary of the bytes no field shows: region, count, first, last.
nlohmann::ordered_json unownedJson(const Change& c);

// Every change, a line each.
void writeChangesText(std::ostream& out, const std::vector<Change>& changes);
// Every change as one JSON array, an element a line.
void writeChangesJson(std::ostream& out, const std::vector<Change>& changes);
// Any list so: "[]" when it is empty.
void writeJsonArray(std::ostream& out, const std::vector<nlohmann::ordered_json>& items);

}  // namespace morlit::core
