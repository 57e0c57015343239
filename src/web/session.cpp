/*
 * Keeps two states of the scenario and map, the current one and the saved one, and answers the
 * page's questions about them. An edit or a picture import is tried on a copy of the current
 * files, and the copy replaces them through step once the core accepts it. Undo and redo move
 * whole states, both files together, between two stacks. Tables, markers, findings and change
 * lists are worked out afresh from the current bytes at each call, so they follow edits and undo
 * with no cache to refresh.
 */
#include "web/session.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>

#include "core/changes.h"
#include "core/findings.h"
#include "core/map_picture.h"
#include "core/record_text.h"
#include "core/values.h"
#include "scenario/layout.h"
#include "scenario/schema.h"

namespace morlit::web {

namespace {

using Json = nlohmann::ordered_json;

// Texts taken from a scenario can hold bytes that are not valid UTF-8. By default dump throws on
// those; the replace handler writes a replacement character instead.
std::string dumped(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string outcomeJson(const core::EditOutcome& out) {
  return dumped(Json{
      {"ok", out.ok}, {"errors", out.errors}, {"warnings", out.warnings}, {"hints", out.hints}});
}

// The page's own JSON is well formed; anything else is refused, not thrown.
std::string refusal(const std::string& why) { return outcomeJson({false, {why}, {}, {}}); }

}  // namespace

// Each undo step holds both files, so an older step would bring the former scenario back. The
// history is therefore emptied, map edits included, while the current map itself stays.
void Session::open(std::vector<std::uint8_t> bytes) {
  now_.scenario.bytes = std::move(bytes);
  saved_.scenario = now_.scenario;
  undo_.clear();
  redo_.clear();
}

void Session::openMap(std::vector<std::uint8_t> bytes) {
  now_.map.bytes = std::move(bytes);
  saved_.map = now_.map;
  hasMap_ = true;
  undo_.clear();
  redo_.clear();
}

// An unknown region gives an empty row list, not an error.
std::string Session::table(const std::string& region) const {
  const schema::RegionDef* r = schema::findRegion(region);
  Json rows = Json::array();
  if (r != nullptr) {
    const Image& img = now_.scenario;
    for (int n = r->first; n <= r->last; ++n) {
      Json cells = Json::array();
      for (const schema::FieldDef& f : r->fields) cells.push_back(core::cellText(img, f, n));
      rows.push_back(
          Json{{"number", n}, {"blank", r->numbered && img.isBlank(*r, n)}, {"cells", cells}});
    }
  }
  return dumped(Json{{"rows", rows}});
}

std::string Session::edit(const std::string& editsJson) {
  // With exceptions turned off, malformed text yields a discarded value, which is not an array, so
  // it takes the same refusal as JSON of the wrong shape.
  const Json parsed = Json::parse(editsJson, nullptr, false);
  if (!parsed.is_array()) return refusal("the edits are not a list");
  std::vector<core::CellEdit> edits;
  for (const Json& e : parsed) {
    // A record number past an int's range would wrap onto another record.
    const Json number = e.is_object() ? e.value("number", Json()) : Json();
    // The order matters: value() throws on anything but an object, and the number is read only
    // once it is known to be an integer. A missing key yields null and fails its type test. A
    // number such as 4294967297 is refused here, where narrowing it to an int would give 1.
    if (!e.is_object() || !e.value("region", Json()).is_string() || !number.is_number_integer() ||
        !e.value("text", Json()).is_string() || number.get<long long>() < INT_MIN ||
        number.get<long long>() > INT_MAX)
      return refusal("an edit is not {region, number, field, text}");
    core::CellEdit c;
    c.region = e["region"].get<std::string>();
    c.number = number.get<int>();
    // The field may be left out; c.field then keeps its initial value and the core decides what
    // that means.
    if (e.contains("field") && e["field"].is_string()) c.field = e["field"].get<std::string>();
    c.text = e["text"].get<std::string>();
    edits.push_back(std::move(c));
  }
  // The core writes into this copy, so a refused list leaves the current files and the history as
  // they were.
  Files next = now_;
  const core::EditOutcome out =
      core::applyEdits(&next.scenario, hasMap_ ? &next.map : nullptr, edits);
  if (out.ok) step(std::move(next));
  return outcomeJson(out);
}

void Session::step(Files next) {
  // An edit that changes no byte adds no undo step and keeps the redo stack. The comparison has to
  // come before now_ is moved from.
  if (next.scenario.bytes == now_.scenario.bytes && next.map.bytes == now_.map.bytes) return;
  undo_.push_back(std::move(now_));
  // The 1001st step pushes out the oldest, so undo then reaches back 1000 steps.
  if (undo_.size() > kMaxSteps) undo_.erase(undo_.begin());
  redo_.clear();
  now_ = std::move(next);
}

std::string Session::importPicture(const std::vector<std::uint8_t>& rgba, int width, int height) {
  if (!hasMap_) return refusal("no map is open");
  // Four bytes per pixel: a 2 by 3 picture needs 24. applyPicture receives a bare pointer with no
  // length, so the size has to be matched before that call.
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return refusal("the picture's pixels do not fill its size");
  Files next = now_;
  const core::EditOutcome out = core::applyPicture(next.map, width, height, rgba.data());
  if (out.ok) step(std::move(next));
  return outcomeJson(out);
}

mappicture::Picture Session::picture(bool markers) const {
  mappicture::Picture p = mappicture::fromMap(now_.map.bytes);
  if (markers) mappicture::addMarkers(p, now_.scenario);
  return p;
}

std::string Session::heading(const mappicture::Marker& m) const {
  const bool base = m.kind == mappicture::Marker::Kind::kBase;
  // The pointer is dereferenced unchecked, so both keys must stay in the schema under these names;
  // the same holds in cellInfo.
  return core::recordHeading(now_.scenario, *schema::findRegion(base ? "bases" : "task_forces"),
                             m.number);
}

std::string Session::markers() const {
  Json out = Json::array();
  for (const mappicture::Marker& m : picture(true).markers)
    out.push_back(
        Json{{"kind", m.kind == mappicture::Marker::Kind::kBase ? "bases" : "task_forces"},
             {"number", m.number},
             {"x", m.x},
             {"y", m.y},
             {"colour", mappicture::hex(m.colour)},
             {"label", m.label},
             {"title", m.title},
             {"heading", heading(m)}});
  return dumped(out);
}

std::vector<std::uint8_t> Session::mapPixels(int scale, bool markers) const {
  if (scale < 1 || scale > mappicture::kMaxScale) return {};
  const mappicture::Pixels px =
      mappicture::pixels(picture(markers), mappicture::defaultPalette(), scale);
  // Three colour bytes become four, so 300 bytes grow to 400. Filling with 255 makes each pixel
  // opaque, as the loop writes only the first three bytes of each group.
  std::vector<std::uint8_t> rgba(px.rgb.size() / 3 * 4, 255);
  const std::uint8_t* from = px.rgb.data();
  for (std::uint8_t *to = rgba.data(), *end = to + rgba.size(); to != end; to += 4, from += 3)
    to[0] = from[0], to[1] = from[1], to[2] = from[2];
  return rgba;
}

std::string Session::mapSvg(const std::string& title) const {
  return mappicture::svg(picture(true), mappicture::defaultPalette(), title);
}

std::string Session::cellInfo(int x, int y) const {
  if (!mappicture::onMap(x, y)) return {};
  std::string out = std::to_string(x) + ',' + std::to_string(y) + ": terrain " +
                    std::to_string(now_.map.value(schema::kMapTerrain, y * layout::kMapWidth + x));
  // Several markers can share a cell; each adds its own heading after a semicolon.
  for (const mappicture::Marker& m : picture(true).markers) {
    if (m.x != x || m.y != y) continue;
    const bool base = m.kind == mappicture::Marker::Kind::kBase;
    out += "; " + core::recordHeading(
                      now_.scenario, *schema::findRegion(base ? "bases" : "task_forces"), m.number);
  }
  return out;
}

// Lists the cells a fill would cover and changes nothing. It spreads from the start cell over
// neighbours with the same code, so the start is included and the order is that of the search, not
// sorted.
std::string Session::fillCells(int x, int y) const {
  Json out = Json::array();
  if (!mappicture::onMap(x, y)) return dumped(out);
  const auto code = [this](int cell) { return now_.map.value(schema::kMapTerrain, cell); };
  const int start = y * layout::kMapWidth + x;
  std::vector<bool> seen(layout::kMapSize, false);
  std::vector<int> todo{start};
  // Cells are marked when pushed, not when popped, so one reached from two sides is listed once.
  seen[static_cast<std::size_t>(start)] = true;
  while (!todo.empty()) {
    const int c = todo.back();
    todo.pop_back();
    out.push_back(c);
    // Neighbours are tested as coordinates because indexes run on from row to row: the index after
    // a row's last cell belongs to the first cell of the next row.
    const int cx = c % layout::kMapWidth, cy = c / layout::kMapWidth;
    const int next[4][2] = {{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}};
    for (const auto& [nx, ny] : next) {
      if (!mappicture::onMap(nx, ny)) continue;
      const int n = ny * layout::kMapWidth + nx;
      if (seen[static_cast<std::size_t>(n)] || code(n) != code(start)) continue;
      seen[static_cast<std::size_t>(n)] = true;
      todo.push_back(n);
    }
  }
  return dumped(out);
}

// Undo and redo are one operation with the stacks swapped. Each moves a state across, so their
// total does not grow and only step has to trim. The saved state is untouched, so undoing past a
// save makes the files dirty again.
bool Session::undo() { return shift(undo_, redo_); }
bool Session::redo() { return shift(redo_, undo_); }

// The last state of `from` becomes the files now; now goes onto `to`.
bool Session::shift(std::vector<Files>& from, std::vector<Files>& to) {
  if (from.empty()) return false;
  to.push_back(std::move(now_));
  now_ = std::move(from.back());
  from.pop_back();
  return true;
}

std::string Session::check() const {
  std::vector<core::Finding> found;
  if (auto f = core::checkScenarioLength(now_.scenario.bytes.size())) found.push_back(*f);
  for (core::Finding& f : core::checkScenario(now_.scenario)) found.push_back(std::move(f));
  // With no map open its bytes are empty, and a length check would report a fault in a file the
  // user never opened.
  if (hasMap_)
    if (auto f = core::checkMapLength(now_.map.bytes.size())) found.push_back(*f);
  Json findings = Json::array();
  int errors = 0, warnings = 0;
  for (const core::Finding& f : found) {
    (f.error ? errors : warnings)++;
    // A finding that belongs to no single record has a null number.
    findings.push_back(Json{{"line", core::findingText(f)},
                            {"error", f.error},
                            {"region", f.region},
                            {"number", f.number ? Json(*f.number) : Json(nullptr)},
                            {"field", f.field}});
  }
  return dumped(Json{{"findings", findings},
                     {"count", core::countLine(errors, warnings)},
                     {"errors", errors},
                     {"warnings", warnings}});
}

std::string Session::changes() const {
  Json lines = Json::array();
  for (const core::Change& c : core::scenarioChanges(saved_.scenario, now_.scenario))
    lines.push_back(core::changeText(c));
  if (hasMap_)
    for (const core::Change& c : core::mapChanges(saved_.map, now_.map))
      lines.push_back(core::changeText(c));
  return dumped(Json{{"lines", lines}});
}

std::string schemaJson() {
  Json regions = Json::array();
  for (const schema::RegionDef& r : schema::kRegions) {
    Json columns = Json::array();
    // The number column has no counterpart in the cells that table returns, which hold fields
    // only. In a numbered region cells[0] therefore belongs to columns[1].
    if (r.numbered)
      columns.push_back(Json{{"key", "number"}, {"doc", "record number"}, {"kind", "number"}});
    for (const schema::FieldDef& f : r.fields)
      columns.push_back(Json{{"key", f.key},
                             {"doc", f.doc},
                             {"kind", f.kind == schema::Kind::kName   ? "name"
                                      : f.kind == schema::Kind::kWord ? "word"
                                                                      : "byte"}});
    regions.push_back(Json{{"key", r.key},
                           {"numbered", r.numbered},
                           {"first", r.first},
                           {"last", r.last},
                           {"doc", r.doc},
                           {"columns", columns}});
  }
  return dumped(Json{{"regions", regions},
                     {"map", {{"width", layout::kMapWidth}, {"height", layout::kMapHeight}}}});
}

std::string paletteJson() {
  const mappicture::Palette p = mappicture::defaultPalette();
  Json out = Json::array();
  // The position in the array is the terrain code, so the order must be kept.
  for (const mappicture::Rgb& c : p.colour) out.push_back(mappicture::hex(c));
  return dumped(out);
}

std::string pictureSizeFault(int width, int height) {
  return mappicture::sizeFault(width, height).value_or("");
}

std::string paletteGpl() { return mappicture::gimpPalette(mappicture::defaultPalette()); }

}  // namespace morlit::web
