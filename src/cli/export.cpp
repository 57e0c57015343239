/*
 * Turns a loaded scenario image, and a map image if one is given, into JSON, CSV or text. All
 * three writers walk the schema's regions and their fields, so a field's key, its order and
 * whether it is a name or a number come from the schema. runExport checks the region and loads the
 * images before it picks a format. Each result is built in memory and handed to emit; CSV of every
 * region instead calls emit once a table, into a folder. The map is exported when no single region
 * is asked for.
 */
#include "cli/export.h"

#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <vector>

#include "cli/files.h"
#include "core/changes.h"
#include "core/record_text.h"
#include "scenario/codes.h"
#include "scenario/name_text.h"

namespace morlit::cli {

namespace {

using schema::field;
using schema::FieldDef;
using schema::Kind;
using schema::RegionDef;

// The pointers lead into the schema's own table or to the caller's region, so the vector owns
// nothing and a null `only` stands for every region.
std::vector<const RegionDef*> regions(const RegionDef* only) {
  if (only != nullptr) return {only};
  std::vector<const RegionDef*> out;
  for (const RegionDef& r : schema::kRegions) out.push_back(&r);
  return out;
}

// A record on one line, as a JSON object of numbers and texts: "number"
// first, then its fields. Texts go through the library's serializer, which
// escapes them.
void writeRecordJson(std::ostream& out, const Image& img, const RegionDef& r, int n) {
  out << '{';
  if (r.numbered) out << "\"number\":" << n;
  // A comma is due before a field once anything precedes it. A numbered record 12 opens as
  // {"number":12,"key":..., and an unnumbered one as {"key":... with no comma. Keys go out
  // unescaped, so a schema key must hold no quote, backslash or control character.
  bool first = !r.numbered;
  for (const FieldDef& f : r.fields) {
    out << (first ? "\"" : ",\"") << f.key << "\":";
    first = false;
    if (f.kind == Kind::kName)
      out << nlohmann::json(nametext::toUtf8(img.name(f, n))).dump();
    else
      out << img.value(f, n);
  }
  out << '}';
}

// --- CSV ------------------------------------------------------------------

std::string csvTable(const Image& img, const RegionDef& r, bool all) {
  // Header and rows are built under the same conditions in the same order, which is what keeps
  // each cell under its key. A region with no record to export still yields its header row.
  std::vector<std::string> header;
  if (r.numbered) header.emplace_back("number");
  for (const FieldDef& f : r.fields) header.emplace_back(f.key);
  std::string out = csvRow(header);
  for (int n : core::exportedRecords(img, r, all)) {
    std::vector<std::string> cells;
    if (r.numbered) cells.push_back(std::to_string(n));
    for (const FieldDef& f : r.fields)
      cells.push_back(f.kind == Kind::kName ? nametext::toUtf8(img.name(f, n))
                                            : std::to_string(img.value(f, n)));
    out += csvRow(cells);
  }
  return out;
}

// The map's rows, Y = 0 first, each as its codes joined by `separator`.
std::string mapRows(const Image& map, std::string_view before, char separator,
                    std::string_view after, bool numbered) {
  std::string out;
  for (int y = 0; y < layout::kMapHeight; ++y) {
    out += before;
    if (numbered) out += "y " + std::to_string(y) + ": ";
    for (int x = 0; x < layout::kMapWidth; ++x) {
      if (x > 0) out += separator;
      // The map is one run of cells, row after row, and the cell's index takes the place of a
      // record number: X = 2, Y = 1 is cell kMapWidth + 2. Codes 3 and 7 at the start of row 0
      // come out as "  y 0: 3 7" in the text format and as "3,7" in CSV.
      out += std::to_string(map.value(schema::kMapTerrain, y * layout::kMapWidth + x));
    }
    out += after;
  }
  return out;
}

// --- Text -----------------------------------------------------------------

std::string textBlock(const Image& img, const RegionDef& r, int n) {
  std::string out = core::recordHeading(img, r, n) + '\n';
  for (const FieldDef& f : r.fields)
    out +=
        "  " + std::string(f.key) + ": " +
        (f.kind == Kind::kName ? nametext::quoted(img.name(f, n)) : core::numberText(img, f, n)) +
        '\n';
  return out;
}

std::string exportText(const Image& img, const Image* map, const RegionDef* only, bool all) {
  std::string out;
  // The blank line goes before a block, not after it, so the text neither starts nor ends with one
  // when records are exported.
  for (const RegionDef* r : regions(only))
    for (int n : core::exportedRecords(img, *r, all))
      out += (out.empty() ? "" : "\n") + textBlock(img, *r, n);
  if (map != nullptr && only == nullptr) out += "\nmap\n" + mapRows(*map, "  ", ' ', "\n", true);
  return out;
}

// --- The command ------------------------------------------------------------

int exportCsvFolder(const ExportOptions& o, Streams io, const Image& img, const Image* map) {
  // Both refusals come before the folder is made, so a wrong -o leaves nothing behind on disk.
  if (o.output.empty()) {
    complain(io, o.scenario, "CSV of every region needs -o DIR (or --region KEY)");
    return kTrouble;
  }
  if (o.output == kStandardStream) {
    complain(io, o.output,
             "CSV of every region is a file a region, and standard output takes one: give -o "
             "DIR, or --region KEY");
    return kTrouble;
  }
  std::error_code ec;
  std::filesystem::create_directories(o.output, ec);
  // An existing folder is no error to create_directories, so a second export goes into the same
  // place and replaces its tables. The is_directory test covers a path that is something else
  // while `ec` stays clear, hence the message of its own.
  if (ec || !std::filesystem::is_directory(o.output)) {
    complain(io, o.output, ec ? ec.message() : "Not a directory");
    return kTrouble;
  }
  const std::filesystem::path dir(o.output);
  // The first table that cannot be written ends the export with emit's status; the tables already
  // written stay in the folder.
  for (const RegionDef& r : schema::kRegions)
    if (int s = emit(io, (dir / (std::string(r.key) + ".csv")).string(), csvTable(img, r, o.all)))
      return s;
  // The map's CSV has no header and no row label: a cell's Y is its line counted from 0, and its X
  // is its column counted from 0.
  if (map != nullptr)
    return emit(io, (dir / "map.csv").string(), mapRows(*map, "", ',', "\r\n", false));
  return kOk;
}

}  // namespace

// Written straight out, with no tree of the whole document: a member of the
// document a line, and within a region a record a line, so that diffs of an
// export stay a line per record; a value of numbers and texts alone (a
// record, a map row, the date) on one line.
void writeExportJson(std::ostream& out, const Image& img, const Image* map, const RegionDef* only,
                     bool all) {
  // No comma or newline follows the version. Each later member brings its own leading comma, so
  // the document stays valid whichever regions and map come after.
  out << "{\n  \"format\": \"morlit-scenario\",\n  \"version\": 1";
  for (const RegionDef* r : regions(only)) {
    out << ",\n  \"" << r->key << "\": ";
    // An unnumbered region is a single object, not an array, and is written from its first record
    // without asking exportedRecords, so `all` has no effect on it here.
    if (!r->numbered) {
      writeRecordJson(out, img, *r, r->first);
      continue;
    }
    const std::vector<int> records = core::exportedRecords(img, *r, all);
    if (records.empty()) {
      out << "[]";
      continue;
    }
    out << '[';
    for (std::size_t i = 0; i < records.size(); ++i) {
      out << (i == 0 ? "\n    " : ",\n    ");
      writeRecordJson(out, img, *r, records[i]);
    }
    out << "\n  ]";
  }
  if (map != nullptr && only == nullptr) {
    out << ",\n  \"map\": {\n    \"width\": " << layout::kMapWidth
        << ",\n    \"height\": " << layout::kMapHeight << ",\n    \"rows\": [";
    for (int y = 0; y < layout::kMapHeight; ++y) {
      out << (y == 0 ? "\n      [" : ",\n      [");
      for (int x = 0; x < layout::kMapWidth; ++x)
        out << (x == 0 ? "" : ",") << map->value(schema::kMapTerrain, y * layout::kMapWidth + x);
      out << ']';
    }
    out << "\n    ]\n  }";
  }
  out << "\n}\n";
}

int runExport(const ExportOptions& o, Streams io) {
  // After this check a null `only` means that no region was asked for, never that the name was
  // unknown. The command line already limits the names; this also covers callers that fill
  // ExportOptions themselves.
  const RegionDef* only = nullptr;
  if (!o.region.empty() && (only = schema::findRegion(o.region)) == nullptr) {
    complain(io, o.region, "no such region");
    return kTrouble;
  }
  Image img, map;
  if (!loadImage(io, o.scenario, img)) return kTrouble;
  if (!o.map.empty() && !loadImage(io, o.map, map)) return kTrouble;
  // A wrong length is a warning and the export goes on, since missing bytes read as 0.
  warnLength(io, o.scenario, img, layout::kScenarioSize);
  if (!o.map.empty()) warnLength(io, o.map, map, layout::kMapSize);
  // The null pointer tells the writers that no map was asked for. An empty Image could not say so,
  // as it would be written out as a map full of zeros.
  const Image* mapOrNone = o.map.empty() ? nullptr : &map;

  if (o.format == "json") {
    // The document is finished in memory first because emit takes the whole content at once.
    std::ostringstream out;
    writeExportJson(out, img, mapOrNone, only, o.all);
    return emit(io, o.output, out.str());
  }
  if (o.format == "text") return emit(io, o.output, exportText(img, mapOrNone, only, o.all));
  if (o.format == "csv") {
    if (only != nullptr) return emit(io, o.output, csvTable(img, *only, o.all));
    return exportCsvFolder(o, io, img, mapOrNone);
  }
  complain(io, o.format, "no such format (json, csv or text)");
  return kTrouble;
}

// The option definitions keep references to the members of `options`, and the callback runs during
// parsing, after this function has returned. The shared pointer captured by the callback keeps
// them alive until then; `status` is captured by reference and must outlive the parse.
void addExport(CLI::App& app, Streams io, int& status) {
  auto options = std::make_shared<ExportOptions>();
  std::vector<std::string> keys;
  for (const RegionDef& r : schema::kRegions) keys.emplace_back(r.key);
  CLI::App* cmd = app.add_subcommand("export", "Write a scenario's fields as JSON, CSV or text");
  cmd->add_option("SCENARIO", options->scenario, "The scenario file")->required();
  cmd->add_option("--map", options->map, "A map file to export too");
  cmd->add_option("--format", options->format, "json (the default), csv or text")
      ->check(CLI::IsMember({"json", "csv", "text"}));
  cmd->add_option("--region", options->region, "Only this region")->check(CLI::IsMember(keys));
  cmd->add_flag("--all", options->all, "Blank records too");
  cmd->add_option(
      "-o", options->output,
      "Write to this file (a folder for CSV of every region) instead of standard output; - is "
      "standard output");
  std::string regions = "Regions:";
  for (const std::string& k : keys) regions += ' ' + k;
  cmd->footer(regions + ".\nValues are as the file stores them; names are their glyphs in UTF-8.");
  cmd->callback([options, io, &status] { status = runExport(*options, io); });
}

}  // namespace morlit::cli
