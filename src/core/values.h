#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/map_picture.h"
#include "core/report.h"
#include "scenario/image.h"
#include "scenario/schema.h"

// Values written into a scenario or a map as `morlit import` takes them:
// each checked against its field, refused with the import's words, or
// written with its warning. The command line's JSON, CSV and picture
// imports and the page's cell edits all come through here.
namespace morlit::core {

// Stands for a number too long for a long long: outside every field's range
// all the same, and the message shows the number as written.
inline constexpr long long kFarOut = 1'000'000'000;

// A value as the input spells it: a whole number, or text that is not one.
struct Value {
  std::optional<long long> number;  // nothing: not a whole number
  std::string text;                 // as given, for messages and names
  bool isText = true;               // a JSON string, or any CSV cell
};

// A table cell's text as a value: a number when it is an optional minus
// sign and digits, else text.
Value cellValue(const std::string& cell);

// Where a value goes: a field of a scenario record, or a map cell.
struct Target {
  const schema::RegionDef* region = nullptr;  // nullptr: the map
  const schema::FieldDef* field = nullptr;
  int record = 0;
  // "ships 12", "date" or "map 12,34", as `morlit diff` names them.
  std::string label() const;
  // The label and the field's key: "ships 12: damage".
  std::string subject() const;
};

// Collects the input's values into copies of the images, checking each one;
// the originals change only when the whole input passed. Each error is said
// at once on io.err, after `from`, and kept; warnings are said only when the
// whole input passed.
class Importer {
 public:
  Importer(const std::string& from, Image* scenario, Image* map, Streams io);

  void error(const std::string& place, const std::string& what);
  void warning(const std::string& place, const std::string& what);
  // A line of its own under the errors, to help mend them.
  void hint(const std::string& line) {
    io_.err << line << '\n';
    hints_.push_back(line);
  }

  // A region key, or nothing (said) when there is no such region.
  const schema::RegionDef* region(const std::string& place, const std::string& key);
  // A record number of region r, or nothing (said).
  std::optional<int> record(const std::string& place, const schema::RegionDef& r, const Value& v);
  // Whether record n of region r was given already; says so when it was.
  bool repeated(const std::string& place, const schema::RegionDef& r, int n);

  void set(const std::string& place, const Target& t, const Value& v);

  // The outcome: the images changed, or the reason they were not.
  int finish();

  // "place: what" of each error and warning, in the order found.
  const std::vector<std::string>& errors() const { return errors_; }
  const std::vector<std::string>& warnings() const { return warnings_; }
  const std::vector<std::string>& hints() const { return hints_; }

  // Values quoted in messages cut to `chars` characters, the last an
  // ellipsis; 0, as at first, keeps them whole.
  void cutValues(std::size_t chars) { cut_ = chars; }

 private:
  // A value as messages quote it: text as JSON quotes it (bytes that are no
  // UTF-8 show as U+FFFD), a number as written; cut as cutValues says.
  std::string shown(const Value& v) const;
  // The value as written, cut as cutValues says.
  std::string written(const Value& v) const;
  void setNumber(const std::string& place, const Target& t, Image& img, const Value& v);
  void setName(const std::string& place, const Target& t, Image& img, const Value& v);

  const std::string& from_;
  Streams io_;
  Image* scenario_;
  Image* map_;
  Image newScenario_, newMap_;
  bool failed_ = false, needsScenario_ = false, needsMap_ = false;
  std::size_t cut_ = 0;
  std::map<std::pair<const schema::RegionDef*, int>, std::string> seen_;
  std::vector<std::string> errors_;
  std::vector<std::string> warnings_;
  std::vector<std::string> hints_;
};

// A picture's cells into the map, or its faults (the first few) as errors.
void importCells(Importer& im, const mappicture::CellsRead& read);

// One cell of a table: a field of a record by their keys, or (region "map")
// the map cell of record 100 * y + x, and its text as typed.
struct CellEdit {
  std::string region;
  int number = 0;
  std::string field;
  std::string text;
};
struct EditOutcome {
  bool ok = false;
  std::vector<std::string> errors;    // the first names the first refused cell
  std::vector<std::string> warnings;  // of a written edit
  std::vector<std::string> hints;     // lines under the errors, to help mend them
};
// Writes every cell, as an import of the same values would, or none of them
// when any is refused. `map` may be nullptr when no edit is of the map.
// Values the messages quote are cut to `cut` characters (0: whole).
EditOutcome applyEdits(Image* scenario, Image* map, const std::vector<CellEdit>& edits,
                       std::size_t cut = 0);
// A map picture's pixels, 8-bit RGBA, into the map as `morlit import
// P.png --map` takes them in the default palette: all cells or none.
EditOutcome applyPicture(Image& map, int width, int height, const std::uint8_t* rgba);

}  // namespace morlit::core
