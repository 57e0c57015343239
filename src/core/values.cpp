/*
 * Checks values against the fields they are meant for and writes them into a scenario and a map,
 * all of them or none. A caller turns its input into pairs of Target and Value and hands them to
 * Importer::set, which sends each to setNumber or setName; these work on copies of the images. Any
 * error marks the whole run as failed, yet checking goes on so that later errors are gathered too.
 * Importer::finish has to come last, as only it moves the copies over the originals. applyEdits
 * and applyPicture run this sequence with the printed messages discarded, and return the collected
 * ones instead.
 */
#include "core/values.h"

#include <charconv>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "core/map_picture.h"
#include "scenario/layout.h"
#include "scenario/name_text.h"

namespace morlit::core {

namespace {

// A text cut to `chars` characters (UTF-8 code points), its last an
// ellipsis, when it is longer; 0 keeps it whole.
std::string cutText(const std::string& text, std::size_t chars) {
  if (chars == 0) return text;
  std::size_t seen = 0;  // characters begun so far
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A byte 10xxxxxx goes on the character before it.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    // With chars 3, "abcd" stops at "c": text follows, so the result is "ab" and the ellipsis.
    // "abc" ends there and comes back whole.
    if (++seen == chars) {
      std::size_t end = i + 1;
      while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
      // The last character fits only when it ends the text; else an
      // ellipsis (U+2026) takes its place.
      return end == text.size() ? text : text.substr(0, i) + "\xE2\x80\xA6";
    }
  }
  return text;
}

using schema::FieldDef;
using schema::Kind;
using schema::RegionDef;
using Json = nlohmann::ordered_json;

// Whether an entry of the field's editor can give `v`: limits of the plain
// shape keep what is in range; the entries with their own rules (the minute,
// a ship's task force) are tried on every number a user might type, once
// for each rule, as a paste asks for hundreds of values of one field.
bool entryGives(const schema::Limit& limit, int v) {
  if (limit.apply(v) == v) return true;
  if (limit.custom == nullptr) return false;
  // Keyed by the rule's function and kept between calls, so the 2001 trial entries run only for
  // the first value that needs them.
  static std::map<int (*)(int), std::set<int>> given;
  auto [it, fresh] = given.try_emplace(limit.custom);
  if (fresh)
    for (int typed = -1000; typed <= 1000; ++typed) it->second.insert(limit.apply(typed));
  return it->second.count(v) != 0;
}

std::string joined(const std::string& place, const std::string& what) {
  return place.empty() ? what : place + ": " + what;
}

}  // namespace

Value cellValue(const std::string& cell) {
  const std::size_t sign = !cell.empty() && cell[0] == '-' ? 1 : 0;
  // The size test catches both an empty cell and a lone "-". "-12" passes as a number; "+5", "1.5"
  // and " 7" stay text.
  if (cell.size() == sign || cell.find_first_not_of("0123456789", sign) != std::string::npos)
    return Value{std::nullopt, cell, true};
  long long n = 0;
  // Only digits after an optional minus get this far, so the one way left to fail is a number too
  // large for a long long. It keeps its sign and is refused later by the range checks.
  if (std::from_chars(cell.data(), cell.data() + cell.size(), n).ec != std::errc())
    n = sign ? -kFarOut : kFarOut;
  return Value{n, cell, false};
}

std::string Target::label() const {
  // Cells are counted row by row, 100 to a row: record 3412 gives x = 3412 % 100 = 12 and y = 3412
  // / 100 = 34, shown as "map 12,34".
  if (region == nullptr)
    return "map " + std::to_string(record % layout::kMapWidth) + ',' +
           std::to_string(record / layout::kMapWidth);
  return region->numbered ? std::string(region->key) + ' ' + std::to_string(record)
                          : std::string(region->key);
}

std::string Target::subject() const {
  return region == nullptr ? label() : label() + ": " + std::string(field->key);
}

// from_ is a reference, so the caller's string must outlive the Importer. For a null image the
// copy stays default-constructed; set may still be called for it, and finish then refuses the run.
Importer::Importer(const std::string& from, Image* scenario, Image* map, Streams io)
    : from_(from), io_(io), scenario_(scenario), map_(map) {
  if (scenario) newScenario_ = *scenario;
  if (map) newMap_ = *map;
}

void Importer::error(const std::string& place, const std::string& what) {
  complain(io_, from_, joined(place, what));
  errors_.push_back(joined(place, what));
  failed_ = true;
}

// Said only once the whole input passed: a refused input writes nothing.
void Importer::warning(const std::string& place, const std::string& what) {
  warnings_.push_back(joined(place, what));
}

const RegionDef* Importer::region(const std::string& place, const std::string& key) {
  const RegionDef* r = schema::findRegion(key);
  if (r == nullptr) error(place, key + ": no such region");
  return r;
}

std::optional<int> Importer::record(const std::string& place, const RegionDef& r, const Value& v) {
  if (!v.number) {
    error(place, std::string(r.key) + ": number: " + shown(v) + " is not a whole number");
    return std::nullopt;
  }
  // Compared as long long before the cast below, which could otherwise turn a huge number into a
  // valid record.
  if (*v.number < r.first || *v.number > r.last) {
    error(place, std::string(r.key) + ' ' + std::to_string(*v.number) + ": no such record (" +
                     std::to_string(r.first) + '-' + std::to_string(r.last) + ')');
    return std::nullopt;
  }
  return static_cast<int>(*v.number);
}

bool Importer::repeated(const std::string& place, const RegionDef& r, int n) {
  // The key holds the region's address, so r must be the table's own entry, not a copy. emplace
  // leaves an existing entry alone, so a third mention still names the first place.
  auto [it, fresh] = seen_.emplace(std::make_pair(&r, n), place);
  if (!fresh)
    error(place, Target{&r, nullptr, n}.label() + ": given twice (first at " + it->second + ')');
  return !fresh;
}

void Importer::set(const std::string& place, const Target& t, const Value& v) {
  if (t.region == nullptr)
    needsMap_ = true;
  else
    needsScenario_ = true;
  Image& img = t.region == nullptr ? newMap_ : newScenario_;
  if (t.field->kind == Kind::kName)
    setName(place, t, img, v);
  else
    setNumber(place, t, img, v);
}

int Importer::finish() {
  // Errors come before the checks for a missing image, as they were already reported one by one.
  // The two refusals below go only to the stream and not into errors_, which outcome relies on.
  if (failed_) return kFound;
  if (needsScenario_ && scenario_ == nullptr) {
    complain(io_, from_, "holds scenario fields: name the SCENARIO to import into");
    return kTrouble;
  }
  if (needsMap_ && map_ == nullptr) {
    complain(io_, from_, "holds map cells: name the map file with --map MAP");
    return kTrouble;
  }
  for (const std::string& w : warnings_) warn(io_, from_, w);
  // The copies are moved out, so the Importer is spent after a successful finish.
  if (scenario_) *scenario_ = std::move(newScenario_);
  if (map_) *map_ = std::move(newMap_);
  return kOk;
}

std::string Importer::written(const Value& v) const { return cutText(v.text, cut_); }

std::string Importer::shown(const Value& v) const {
  // The cut is made before quoting, so quotes and escapes do not count towards it. The replace
  // handler matters because dump throws on invalid UTF-8 by default.
  return v.isText ? Json(written(v)).dump(-1, ' ', false, Json::error_handler_t::replace)
                  : written(v);
}

void Importer::setNumber(const std::string& place, const Target& t, Image& img, const Value& v) {
  const FieldDef& f = *t.field;
  if (!v.number) {
    error(place, t.subject() + ": " + shown(v) + " is not a whole number");
    return;
  }
  // This is the hard limit of what the field can store, tested before narrowing to int; the
  // editor's own, tighter limit only earns a warning further down.
  if (*v.number < f.minValue() || *v.number > f.maxValue()) {
    error(place, t.subject() + ": " + written(v) + " does not fit a " +
                     (f.kind == Kind::kWord ? "word (-32768 to 32767)" : "byte (0-255)"));
    return;
  }
  const int n = static_cast<int>(*v.number);
  // An unchanged value returns before the warning, so importing back a value the editor could not
  // have given stays silent.
  if (img.value(f, t.record) == n) return;
  if (!entryGives(f.limit, n))
    warning(place, t.subject() + ": " + written(v) +
                       " is beyond what the editor's entry gives (it would store " +
                       std::to_string(f.limit.apply(n)) + "); written as given");
  img.setValue(f, t.record, n);
}

void Importer::setName(const std::string& place, const Target& t, Image& img, const Value& v) {
  const FieldDef& f = *t.field;
  if (!v.isText) {
    error(place, t.subject() + ": " + written(v) + " is not a text");
    return;
  }
  std::string bad;
  // From here on lengths are those of the converted name, one byte to a character, so an accented
  // letter that takes two bytes in UTF-8 counts once.
  const std::optional<std::string> bytes = nametext::fromUtf8(v.text, &bad);
  if (!bytes) {
    error(place, t.subject() + ": " +
                     (bad == "invalid UTF-8" ? bad : bad + " has no code page 437 glyph"));
    return;
  }
  const auto length = std::to_string(bytes->size());
  if (bytes->size() > static_cast<std::size_t>(f.width)) {
    error(place, t.subject() + ": " + shown(v) + " is " + length +
                     " characters long; the slot holds " + std::to_string(f.width));
    return;
  }
  // As in setNumber, a name already in place draws no warning even when longer than nameMax.
  // Between nameMax and width it is written with a warning; beyond width it was refused above.
  if (img.name(f, t.record) == *bytes) return;
  if (bytes->size() > static_cast<std::size_t>(f.nameMax))
    warning(place, t.subject() + ": " + shown(v) + " is " + length +
                       " characters long; the editor's entry keeps " + std::to_string(f.nameMax) +
                       "; written as given");
  img.setName(f, t.record, *bytes);
}

void importCells(Importer& im, const mappicture::CellsRead& read) {
  // A whole picture's faults can be thousands; these many are enough to go by.
  constexpr std::size_t kFaultsShown = 20;
  for (std::size_t i = 0; i < std::min(read.faults.size(), kFaultsShown); ++i)
    im.error("", read.faults[i]);
  // With 25 faults, 20 are listed and this line says "and 5 more faults"; with exactly 20 it is
  // left out.
  if (read.faults.size() > kFaultsShown)
    im.error("", "and " + std::to_string(read.faults.size() - kFaultsShown) + " more faults");
  if (read.markers)
    im.hint("(a picture drawn with --scenario carries markers; draw one without it)");
  if (!read.faults.empty()) return;
  for (int cell = 0; cell < static_cast<int>(layout::kMapSize); ++cell) {
    const int code = read.codes[static_cast<std::size_t>(cell)];
    im.set("", Target{nullptr, &schema::kMapTerrain, cell},
           Value{code, std::to_string(code), false});
  }
}

namespace {

// Calls finish, so nothing may be set on the Importer afterwards. Warnings are passed on only for
// a successful run, though a refused one may have collected some.
EditOutcome outcome(Importer& im, const std::string& missing) {
  EditOutcome out;
  out.ok = im.finish() == kOk;
  out.errors = im.errors();
  // A failure with no errors means finish found an image missing, so the caller's wording for that
  // stands in.
  if (!out.ok && out.errors.empty()) out.errors.push_back(missing);
  if (out.ok) out.warnings = im.warnings();
  out.hints = im.hints();
  return out;
}

}  // namespace

EditOutcome applyEdits(Image* scenario, Image* map, const std::vector<CellEdit>& edits,
                       std::size_t cut) {
  // The page shows each message on its own, without a file's name before it.
  std::ostringstream quiet;
  // A named string declared before the Importer, which keeps a reference to it; a temporary would
  // be gone after the constructor.
  const std::string from;
  Importer im(from, scenario, map, Streams{quiet, quiet});
  im.cutValues(cut);
  // A refused edit does not end the loop, so one call reports the faults of all the edits. Two
  // edits of the same cell are both accepted, and the later one stands.
  for (const CellEdit& e : edits) {
    if (e.region == "map") {
      if (e.number < 0 || e.number >= static_cast<int>(layout::kMapSize)) {
        im.error("", "map: no such cell " + std::to_string(e.number));
        continue;
      }
      im.set("", Target{nullptr, &schema::kMapTerrain, e.number}, cellValue(e.text));
      continue;
    }
    const RegionDef* r = im.region("", e.region);
    if (r == nullptr) continue;
    // A region without numbered records has just one, so the edit's number is ignored there.
    const int number = r->numbered ? e.number : r->first;
    // Called for its range check and message; the number itself is already at hand.
    if (r->numbered && !im.record("", *r, Value{e.number, std::to_string(e.number), false}))
      continue;
    const FieldDef* f = r->find(e.field);
    if (f == nullptr) {
      im.error("", Target{r, nullptr, number}.label() + ": " + e.field + ": no such field");
      continue;
    }
    // A name cell is the name itself; a number cell holds digits.
    const Value v = f->kind == Kind::kName ? Value{std::nullopt, e.text, true} : cellValue(e.text);
    // A name skips cellValue because one such as "109" would come back as a number with isText
    // false, which setName refuses.
    im.set("", Target{r, f, number}, v);
  }
  return outcome(im, map == nullptr ? "no map is open" : "no scenario is open");
}

EditOutcome applyPicture(Image& map, int width, int height, const std::uint8_t* rgba) {
  std::ostringstream quiet;
  const std::string from;
  Importer im(from, nullptr, &map, Streams{quiet, quiet});
  importCells(im, mappicture::cellsFromPixels(width, height, rgba, mappicture::defaultPalette()));
  return outcome(im, "no map is open");
}

}  // namespace morlit::core
