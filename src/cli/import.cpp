/*
 * Turns a JSON document, a CSV table or a PNG picture into field changes on scenario and map
 * images. runImport reads the input, locks and loads the files, and lets applyImport work on
 * copies; it writes a file only when applyImport returns kOk and the copy differs from the
 * original. applyImport chooses the format from the content. The JSON and CSV readers pass each
 * value to one shared Importer with a place (a JSON pointer or a line) and a Target. They carry on
 * after many faults, so one run can report several, and Importer::finish gives the result.
 */
#include "cli/import.h"

#include <csv.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "cli/files.h"
#include "cli/palette.h"
#include "core/changes.h"
#include "core/values.h"
#include "scenario/atomic_write.h"
#include "scenario/backup.h"
#include "scenario/layout.h"
#include "scenario/name_text.h"

namespace morlit::cli {

namespace {

using schema::FieldDef;
using schema::Kind;
using schema::RegionDef;
using Json = nlohmann::ordered_json;

// --- JSON -------------------------------------------------------------------

std::string pointerPart(const std::string& key) {
  // Escapes a key for a JSON pointer, where `/` separates the parts. Each character is replaced in
  // a single pass, so the tilde of a new `~1` is not escaped again: `a/b~c` becomes `a~1b~0c`.
  std::string out;
  for (char c : key) out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
  return out;
}

Value jsonValue(const Json& j) {
  // `number` is filled in for integers alone; for 1.5, true or an array it is left as it was and
  // `text` holds the value's JSON form.
  Value v;
  v.isText = j.is_string();
  v.text = j.is_string() ? j.get<std::string>() : j.dump();
  if (j.is_number_integer()) {
    if (j.is_number_unsigned()) {
      const auto u = j.get<std::uint64_t>();
      // An unsigned value can exceed what long long holds, so anything above kFarOut is brought
      // down to kFarOut before the cast could turn it negative.
      v.number = u > static_cast<std::uint64_t>(kFarOut) ? kFarOut : static_cast<long long>(u);
    } else {
      v.number = j.get<long long>();
    }
  }
  return v;
}

// The first key that an object holds twice, as a JSON pointer: the parser
// itself keeps the last one without a word.
class DuplicateKeys {
 public:
  // The parser calls this for its events, and frames_ mirrors the objects and arrays open at that
  // moment. For `{"a":[{"b":1,"b":2}]}` the array's index goes from -1 to 0 when its object
  // starts, and the set refuses the second `b`, which gives `/a/0/b`.
  bool operator()(int /*depth*/, Json::parse_event_t event, Json& parsed) {
    using E = Json::parse_event_t;
    const bool starts = event == E::object_start || event == E::array_start || event == E::value;
    // This must come before the push below: an element counts in the array that encloses it, not
    // in the frame it opens itself.
    if (starts && !frames_.empty() && frames_.back().array) ++frames_.back().index;
    if (event == E::object_start || event == E::array_start)
      frames_.push_back({event == E::array_start, -1, {}, {}});
    else if ((event == E::object_end || event == E::array_end) && !frames_.empty())
      frames_.pop_back();
    else if (event == E::key && !frames_.empty()) {
      frames_.back().key = parsed.get<std::string>();
      if (!frames_.back().keys.insert(frames_.back().key).second && first_.empty()) first_ = path();
    }
    return true;
  }
  const std::string& first() const { return first_; }

 private:
  // One open object or array. Arrays use `index`, the position of the element under way; objects
  // use `key`, the latest key, and `keys`, those met so far.
  struct Frame {
    bool array;
    long index;
    std::string key;
    std::set<std::string> keys;
  };
  std::string path() const {
    std::string out;
    for (const Frame& f : frames_)
      out += '/' + (f.array ? std::to_string(f.index) : pointerPart(f.key));
    return out;
  }
  std::vector<Frame> frames_;
  std::string first_;
};

// `at` is the JSON pointer of the record. In a numbered region importRegion has already used
// `number` to choose `n`, so it is skipped here; in an unnumbered one it is looked up like another
// key.
void importRecordFields(Importer& im, const std::string& at, const RegionDef& r, int n,
                        const Json& record) {
  for (auto it = record.begin(); it != record.end(); ++it) {
    if (r.numbered && it.key() == "number") continue;
    const std::string place = at + '/' + pointerPart(it.key());
    const FieldDef* f = r.find(it.key());
    if (f == nullptr) {
      im.error(place, Target{&r, nullptr, n}.label() + ": " + it.key() + ": no such field");
      continue;
    }
    im.set(place, Target{&r, f, n}, jsonValue(*it));
  }
}

void importRegion(Importer& im, const RegionDef& r, const Json& value) {
  const std::string at = '/' + std::string(r.key);
  if (!r.numbered) {
    if (!value.is_object()) return im.error(at, std::string(r.key) + ": not an object");
    return importRecordFields(im, at, r, r.first, value);
  }
  if (!value.is_array()) return im.error(at, std::string(r.key) + ": not an array of records");
  for (std::size_t i = 0; i < value.size(); ++i) {
    // The place uses the position in the array, not the record's number: the first record is `/0`
    // under its region even if its number is 12.
    const std::string place = at + '/' + std::to_string(i);
    const Json& record = value[i];
    if (!record.is_object()) {
      im.error(place, std::string(r.key) + ": a record is an object");
      continue;
    }
    // operator[] on a const object must not be given a missing key, so this test has to precede
    // the lookup below.
    if (!record.contains("number")) {
      im.error(place, std::string(r.key) + ": the record has no number");
      continue;
    }
    const auto n = im.record(place + "/number", r, jsonValue(record["number"]));
    if (!n || im.repeated(place, r, *n)) continue;
    importRecordFields(im, place, r, *n, record);
  }
}

// A short map is accepted: cells that `rows` leaves out are not set and keep the codes they have.
// `width` and `height` may be absent, but when given they must equal the layout's.
void importMapJson(Importer& im, const Json& map) {
  if (!map.is_object()) return im.error("/map", "map: not an object");
  for (auto it = map.begin(); it != map.end(); ++it) {
    const std::string place = "/map/" + pointerPart(it.key());
    const int size = it.key() == "width" ? layout::kMapWidth : layout::kMapHeight;
    if (it.key() == "width" || it.key() == "height") {
      if (*it != size) im.error(place, "map: " + it.key() + " is " + std::to_string(size));
    } else if (it.key() != "rows") {
      im.error(place, "map: " + it.key() + ": no such member (width, height, rows)");
    }
  }
  if (!map.contains("rows")) return;
  const Json& rows = map["rows"];
  if (!rows.is_array() || rows.size() > static_cast<std::size_t>(layout::kMapHeight))
    return im.error("/map/rows", "map: rows: an array of at most 80 rows");
  for (std::size_t y = 0; y < rows.size(); ++y) {
    const std::string place = "/map/rows/" + std::to_string(y);
    if (!rows[y].is_array() || rows[y].size() > static_cast<std::size_t>(layout::kMapWidth)) {
      im.error(place, "map: row " + std::to_string(y) + ": an array of at most 100 codes");
      continue;
    }
    for (std::size_t x = 0; x < rows[y].size(); ++x)
      im.set(place + '/' + std::to_string(x),
             Target{nullptr, &schema::kMapTerrain, static_cast<int>(y * layout::kMapWidth + x)},
             jsonValue(rows[y][x]));
  }
}

void importJson(Importer& im, std::string_view text) {
  DuplicateKeys dup;
  Json doc;
  try {
    // The parser takes its callback by value, so std::ref is needed for the findings to land in
    // this `dup`.
    doc = Json::parse(text.begin(), text.end(), std::ref(dup));
  } catch (const Json::exception& e) {  // a parse error, or a number out of range
    // The library's own words, without its exception's name.
    std::string what = e.what();
    if (auto at = what.find("] "); at != std::string::npos) what.erase(0, at + 2);
    return im.error("", "malformed JSON: " + what);
  }
  // A repeated key ends the import here, as only its last value is left in `doc`. A wrong format
  // or version is reported without a return, so the regions are still checked.
  if (!dup.first().empty()) return im.error(dup.first(), "a key given twice");
  if (!doc.is_object()) return im.error("", "not a JSON object");
  if (doc.contains("format") && doc["format"] != "morlit-scenario")
    im.error("/format", "format " + doc["format"].dump() + " is not \"morlit-scenario\"");
  if (doc.contains("version") && doc["version"] != 1)
    im.error("/version", "version " + doc["version"].dump() + " is not 1");
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    // "$schema" points an editor at the document's JSON Schema; it is no data.
    if (it.key() == "format" || it.key() == "version" || it.key() == "$schema") continue;
    if (it.key() == "map") {
      importMapJson(im, *it);
      continue;
    }
    if (const RegionDef* r = im.region('/' + pointerPart(it.key()), it.key()))
      importRegion(im, *r, *it);
  }
}

// --- CSV --------------------------------------------------------------------

struct CsvRow {
  // The line in the input, for messages. libcsv passes over blank lines, so a row's position in
  // the list does not give it.
  int line;
  std::vector<std::string> cells;
};

// Rows as RFC 4180 has them, each with the line it starts on; nothing (said)
// when the text is malformed.
std::optional<std::vector<CsvRow>> csvRows(Importer& im, std::string_view text) {
  struct State {
    std::vector<CsvRow> rows;
    CsvRow current{0, {}};
    int line = 1;
    int rowStart = 1;  // where the row under way began, as far as is known
  } st;
  csv_parser p;
  // Strict mode makes a stray quote an error, and CSV_STRICT_FINI makes csv_fini fail on a quote
  // still open at the end.
  if (csv_init(&p, CSV_STRICT | CSV_STRICT_FINI) != 0) {
    im.error("", "out of memory");
    return std::nullopt;
  }
  // Spaces are part of a cell: a name may begin or end with one.
  csv_set_space_func(&p, [](unsigned char) { return 0; });
  auto cell = [](void* s, std::size_t len, void* data) {
    auto* state = static_cast<State*>(data);
    if (state->current.cells.empty()) state->current.line = state->line;
    state->current.cells.emplace_back(s ? static_cast<const char*>(s) : "", len);
  };
  auto rowEnd = [](int, void* data) {
    auto* state = static_cast<State*>(data);
    state->rows.push_back(std::move(state->current));
    state->current = CsvRow{0, {}};
    // `line` is still the line being fed, because it is raised only after csv_parse returns; the
    // next row can therefore begin no earlier than the line after it.
    state->rowStart = state->line + 1;
  };
  // Fed a line at a time, so that a fault names its line.
  bool ok = true;
  // Each piece includes its newline, and the parser keeps its state between pieces, so a quoted
  // cell may span lines. When csv_parse returns less than it was given, it stopped at a fault.
  for (std::size_t at = 0; ok && at < text.size();) {
    const std::size_t nl = text.find('\n', at);
    const std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
    ok = csv_parse(&p, text.data() + at, end - at, cell, rowEnd, &st) == end - at;
    if (ok) {
      at = end;
      if (nl != std::string_view::npos) ++st.line;
    }
  }
  if (!ok) {
    im.error("line " + std::to_string(st.line),
             csv_error(&p) == CSV_EPARSE
                 ? "malformed CSV: a stray quote (a quoted cell is quoted whole, a quote in it "
                   "doubled)"
                 : std::string("malformed CSV: ") + csv_strerror(csv_error(&p)));
  } else if (csv_fini(&p, cell, rowEnd, &st) != 0) {
    im.error("line " + std::to_string(st.rowStart), "malformed CSV: a quoted cell is not closed");
    ok = false;
  }
  csv_free(&p);
  if (!ok) return std::nullopt;
  return std::move(st.rows);
}

// The table has no header row. Fewer than 80 rows are accepted and leave the remaining cells
// unset, but a row must have exactly 100 cells, whereas the JSON form also takes shorter rows.
void importMapCsv(Importer& im, const std::vector<CsvRow>& rows) {
  if (rows.size() > static_cast<std::size_t>(layout::kMapHeight))
    return im.error("line " + std::to_string(rows[layout::kMapHeight].line),
                    "map: more than 80 rows");
  for (std::size_t y = 0; y < rows.size(); ++y) {
    const std::string place = "line " + std::to_string(rows[y].line);
    if (rows[y].cells.size() != static_cast<std::size_t>(layout::kMapWidth)) {
      im.error(place, "map: row " + std::to_string(y) + " has " +
                          std::to_string(rows[y].cells.size()) + " cells, not 100");
      continue;
    }
    for (std::size_t x = 0; x < rows[y].cells.size(); ++x)
      im.set(place,
             Target{nullptr, &schema::kMapTerrain, static_cast<int>(y * layout::kMapWidth + x)},
             cellValue(rows[y].cells[x]));
  }
}

void importRegionCsv(Importer& im, const RegionDef& r, const std::vector<CsvRow>& rows) {
  if (rows.empty()) return im.error("line 1", std::string(r.key) + ": no header row");
  const CsvRow& header = rows[0];
  const std::string headerPlace = "line " + std::to_string(header.line);
  // Kept parallel to header.cells, with an entry per column even after an error, so that
  // columns[c] matches row.cells[c]. A null entry sets no field.
  std::vector<const FieldDef*> columns;
  int numberColumn = -1;
  std::set<std::string> keys;
  for (std::size_t i = 0; i < header.cells.size(); ++i) {
    const std::string& key = header.cells[i];
    if (!keys.insert(key).second)
      im.error(headerPlace, std::string(r.key) + ": " + key + ": a column given twice");
    if (r.numbered && key == "number") numberColumn = static_cast<int>(i);
    const FieldDef* f = r.find(key);
    if (f == nullptr && !(r.numbered && key == "number"))
      im.error(headerPlace, std::string(r.key) + ": " + key + ": no such field");
    columns.push_back(f);
  }
  if (r.numbered && numberColumn < 0)
    return im.error(headerPlace, std::string(r.key) + ": no number column");
  if (!r.numbered && rows.size() > 2)
    return im.error("line " + std::to_string(rows[2].line),
                    std::string(r.key) + ": one row only, under the header");
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const CsvRow& row = rows[i];
    const std::string place = "line " + std::to_string(row.line);
    // Rows of another width are skipped, which also keeps the numberColumn and columns lookups
    // below in range.
    if (row.cells.size() != header.cells.size()) {
      im.error(place, std::string(r.key) + ": " + std::to_string(row.cells.size()) +
                          " cells; the header has " + std::to_string(header.cells.size()));
      continue;
    }
    int n = r.first;
    if (r.numbered) {
      const auto number = im.record(place, r, cellValue(row.cells[numberColumn]));
      if (!number || im.repeated(place, r, *number)) continue;
      n = *number;
    }
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
      if (columns[c] == nullptr) continue;
      // A name cell is the name itself; a number cell holds digits.
      Value v = cellValue(row.cells[c]);
      // The cell is marked as text whatever it holds, so a name made of digits, such as `12`,
      // stays a name.
      if (columns[c]->kind == Kind::kName) v = Value{std::nullopt, row.cells[c], true};
      im.set(place, Target{&r, columns[c], n}, v);
    }
  }
}

// A CSV's region: --region, else the file's base name.
std::string csvRegionKey(const std::string& from, const std::string& region) {
  // `folder/abc.csv` gives `abc`. Export names its CSV files by region key, so they need no
  // --region.
  if (!region.empty()) return region;
  return std::filesystem::path(from).stem().string();
}

// --- a map picture -----------------------------------------------------------

}  // namespace

// Either image may be null, when the command names no such file. runImport passes copies and drops
// them on any status but kOk.
int applyImport(std::string_view text, const std::string& from, const std::string& region,
                Image* scenario, Image* map, Streams io, const PictureColours& colours) {
  Importer im(from, scenario, map, io);
  if (mappicture::isPng(text)) {
    std::string wrong;
    if (!region.empty())
      wrong = "--region is for a CSV table; a map picture is the map";
    else if (scenario != nullptr)
      wrong = "a map picture takes no SCENARIO, only --map MAP";
    else if (map == nullptr)
      wrong = "a map picture: name the map file with --map MAP";
    if (!wrong.empty()) {
      complain(io, from, wrong);
      return kTrouble;
    }
    if (const auto shared = mappicture::sharedColour(colours.palette)) {
      complain(io, colours.file.empty() ? from : colours.file,
               "codes " + std::to_string(shared->first) + " and " + std::to_string(shared->second) +
                   " have one colour, " + mappicture::hex(colours.palette.colour[shared->first]) +
                   ": a picture cannot tell them apart");
      return kTrouble;
    }
    importCells(im, mappicture::readCells(text, colours.palette));
    return im.finish();
  }
  if (!colours.file.empty()) {
    complain(io, from, "--palette is for a map picture; this is JSON or CSV");
    return kTrouble;
  }
  // A spreadsheet's byte-order mark is no part of the table.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // The first character that is not white space decides: `{` means JSON, and anything else is read
  // as CSV. An input starting with `[`, for instance, goes to the CSV reader, and so does an empty
  // one.
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first != std::string_view::npos && text[first] == '{') {
    if (!region.empty()) {
      complain(io, from, "--region is for a CSV table; a JSON document names its regions");
      return kTrouble;
    }
    importJson(im, text);
    return im.finish();
  }
  if (from == kStandardStream && region.empty()) {
    complain(io, from, "a CSV table on standard input needs --region KEY (there is no file name)");
    return kTrouble;
  }
  const std::string key = csvRegionKey(from, region);
  const RegionDef* r = nullptr;
  // `map` is handled apart from the schema's regions: it skips the lookup and leaves `r` null,
  // which selects importMapCsv below.
  if (key != "map" && (r = schema::findRegion(key)) == nullptr) {
    im.error("", key + ": no such region (name the table's region with --region KEY)");
    return im.finish();
  }
  if (auto rows = csvRows(im, text)) {
    if (r == nullptr)
      importMapCsv(im, *rows);
    else
      importRegionCsv(im, *r, *rows);
  }
  return im.finish();
}

namespace {

// FROM's bytes, from a file or, for "-", standard input.
bool readText(Streams io, const std::string& path, std::string& out) {
  Image img;
  if (!loadInput(io, path, img)) return false;
  out.assign(img.bytes.begin(), img.bytes.end());
  return true;
}

// Puts `after` in place of the file at `path`, after its backup.
bool store(const ImportOptions& o, Streams io, const std::string& path, const Image& before,
           const Image& after) {
  std::string error;
  // A failed backup is reported but does not stop the write. `before` is the content read under
  // the lock, so the file need not be read again here.
  if (!o.noBackup && !backup::keep(path, before.bytes, error))
    complain(io, path, "no backup: " + error);
  if (atomic::writeFile(path, after.bytes, atomic::Mode::kReplace, error)) return true;
  complain(io, path, error);
  return false;
}

}  // namespace

int runImport(const ImportOptions& o, Streams io) {
  if (o.scenario.empty() && o.map.empty()) {
    complain(io, o.from, "name the SCENARIO to import into, or a map with --map MAP");
    return kTrouble;
  }
  std::string text;
  Image scenario, map;
  // The input is read before the locks are taken, so waiting on a slow pipe does not hold up other
  // users of the files.
  if (!readText(io, o.from, text)) return kTrouble;
  PictureColours colours;
  if (!o.palette.empty()) {
    if (!loadPalette(io, o.palette, colours.palette)) return kTrouble;
    colours.file = o.palette;
  }
  // Held from the read to the rename, so that no other writer's change
  // comes between; a dry run writes nothing and needs no lock.
  filelock::Lock scenarioLock, mapLock;
  if (!o.dryRun && !o.scenario.empty() && !lockForChange(io, o.scenario, scenarioLock))
    return kTrouble;
  if (!o.dryRun && !o.map.empty() && !lockForChange(io, o.map, mapLock)) return kTrouble;
  if (!o.scenario.empty() && !loadImage(io, o.scenario, scenario)) return kTrouble;
  if (!o.map.empty() && !loadImage(io, o.map, map)) return kTrouble;
  // The originals stay as read: they are compared with the copies to find the changes, and they
  // supply the backups.
  Image newScenario = scenario, newMap = map;
  const int status =
      applyImport(text, o.from, o.region, o.scenario.empty() ? nullptr : &newScenario,
                  o.map.empty() ? nullptr : &newMap, io, colours);
  if (status != kOk) return status;
  std::vector<Change> changes = scenarioChanges(scenario, newScenario);
  const std::vector<Change> cells = mapChanges(map, newMap);
  writeChangesText(io.out, changes);
  writeChangesText(io.out, cells);
  if (o.dryRun) return kOk;
  // A file without changes is neither backed up nor rewritten. The scenario goes first, and if
  // storing it fails the map is left as it was.
  if (!changes.empty() && !store(o, io, o.scenario, scenario, newScenario)) return kTrouble;
  if (!cells.empty() && !store(o, io, o.map, map, newMap)) return kTrouble;
  return kOk;
}

void addImport(CLI::App& app, Streams io, int& status) {
  auto options = std::make_shared<ImportOptions>();
  std::vector<std::string> keys{"map"};
  for (const RegionDef& r : schema::kRegions) keys.emplace_back(r.key);
  CLI::App* cmd = app.add_subcommand(
      "import", "Write fields from JSON or CSV into a scenario, or a map picture into a map");
  cmd->add_option("FROM", options->from,
                  "A JSON document as export writes it, a CSV table, or a PNG picture of the map; "
                  "- for standard input")
      ->required();
  cmd->add_option("SCENARIO", options->scenario, "The scenario file to change");
  cmd->add_option("--map", options->map, "The map file to change");
  cmd->add_option("--region", options->region, "The CSV table's region (default: its base name)")
      ->check(CLI::IsMember(keys));
  cmd->add_option("--palette", options->palette,
                  "The colours of a map picture, as morlit map reads them");
  cmd->add_flag("--dry-run", options->dryRun, "Show what would change, and write nothing");
  cmd->add_flag("--no-backup", options->noBackup, "Keep no copy NAME.bak of a changed file");
  cmd->footer(
      "Only fields whose values differ from the file's are written; what the input leaves out\n"
      "stays as it is. The changes are printed as morlit diff lines. Bad input changes\n"
      "nothing. A PNG is a picture of the map, one colour a cell, at any scale morlit map\n"
      "draws. Exit status: 0 done (changed or not), 1 bad input, 2 trouble with files.");
  // Capturing the shared pointer keeps the options alive until the parser runs this, after
  // addImport has returned.
  cmd->callback([options, io, &status] { status = runImport(*options, io); });
}

}  // namespace morlit::cli
