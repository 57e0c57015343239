/*
 * Keeps a scenario and a map as they are now and as last saved, and turns each edit, undo or redo
 * into a delta the page applies to what it already shows. A change is made on a copy of both
 * files; `step` takes the copy over if it succeeded and altered a byte, and puts the former state
 * on the undo stack. `since` then compares the two states and renews the cached markers, findings
 * and change lines. The splices are cut against those caches, so they must match what the page was
 * last given: whatever alters `now_` or `saved_` has to end in `recompute` or `since`.
 */
#include "web/session.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/changes.h"
#include "core/findings.h"
#include "core/record_text.h"
#include "scenario/layout.h"
#include "scenario/schema.h"

namespace morlit::web {

namespace {

using schema::FieldDef;
using schema::RegionDef;

// The one change of `was` that makes `now`: the items both share at the
// start and at the end stay; those between are replaced.
template <class T, class Splice>
Splice spliceOf(const std::vector<T>& was, const std::vector<T>& now) {
  // For was = a b c d and now = a x d, head is 1 and tail is 1, so start is 1, removed is 2 and x
  // is inserted. Equal lists give start at their end, with nothing removed or inserted.
  std::size_t head = 0;
  while (head < was.size() && head < now.size() && was[head] == now[head]) ++head;
  std::size_t tail = 0;
  // The tail may use only what the head left over. For was = a a and now = a, the head takes the
  // single shared item; without the bound the tail would count it again and the range copied below
  // would run backwards.
  while (tail < was.size() - head && tail < now.size() - head &&
         was[was.size() - 1 - tail] == now[now.size() - 1 - tail])
    ++tail;
  Splice s;
  s.start = static_cast<int>(head);
  s.removed = static_cast<int>(was.size() - head - tail);
  s.inserted.assign(now.begin() + static_cast<std::ptrdiff_t>(head),
                    now.end() - static_cast<std::ptrdiff_t>(tail));
  return s;
}

// 3-byte pixels as 4-byte ones, opaque, as a canvas takes them.
std::vector<std::uint8_t> opaque(const std::vector<std::uint8_t>& rgb) {
  // Filling with 255 sets the alpha bytes in advance, so the loop writes colours only: 6 bytes in
  // give 8 out. The input length must be a multiple of 3; an empty input stays empty.
  std::vector<std::uint8_t> rgba(rgb.size() / 3 * 4, 255);
  for (std::size_t i = 0, j = 0; i < rgb.size(); i += 3, j += 4)
    rgba[j] = rgb[i], rgba[j + 1] = rgb[i + 1], rgba[j + 2] = rgb[i + 2];
  return rgba;
}

// Covers the half-open range from `from` up to but not including `to`. With files of 100 and 90
// bytes and a range of 80 to 95, bytes 80 to 89 are compared in one go and 90 to 94 one at a time,
// against 0 for the shorter file.
bool bytesDiffer(const Image& a, const Image& b, std::uint32_t from, std::uint32_t to) {
  // Inside both files, one comparison; past either end, byte by byte, as
  // bytes past the end read 0.
  const std::uint32_t inBoth = std::min<std::uint32_t>(
      to, static_cast<std::uint32_t>(std::min(a.bytes.size(), b.bytes.size())));
  // The first test also keeps the iterators valid: a range that starts past the shorter file must
  // not be turned into `begin() + from`.
  if (from < inBoth &&
      !std::equal(a.bytes.begin() + from, a.bytes.begin() + inBoth, b.bytes.begin() + from))
    return true;
  for (std::uint32_t i = std::max(from, inBoth); i < to; ++i)
    if (a.byteAt(i) != b.byteAt(i)) return true;
  return false;
}

// The table cells whose text differs between two scenarios, and the
// records whose blankness does: the fields whose bytes differ, and the
// fields whose meanings show a name that differs.
void cellsSince(const Image& was, const Image& now, Delta& d) {
  // The cells whose bytes differ come in schema order, each once; those of
  // the fields that show a changed name are added after, past any of them.
  std::vector<std::pair<const FieldDef*, int>> direct;
  std::vector<std::pair<const RegionDef*, int>> records;  // a record for each field changed
  // Keys of the regions in which a record's name changed; they decide which other fields the
  // second pass looks at.
  std::vector<std::string_view> renamed;
  // A cell whose value changed has a new text; another (a meaning that
  // shows a name) only when the texts differ.
  const auto add = [&](const RegionDef& r, const FieldDef& f, int n, bool valueChanged) {
    std::string text = core::cellText(now, f, n);
    if (!valueChanged && text == core::cellText(was, f, n)) return;
    // A new group starts when the region or field is not that of the last group, so cells have to
    // arrive field by field. The second pass can open another group for a field that already has
    // one, so a reader must not expect one group a field.
    if (d.cells.empty() || d.cells.back().region != r.key || d.cells.back().field != f.key)
      d.cells.push_back({std::string(r.key), std::string(f.key), {}, {}});
    d.cells.back().numbers.push_back(n);
    d.cells.back().texts.push_back(std::move(text));
  };
  for (const RegionDef& r : schema::kRegions) {
    for (const FieldDef& f : r.fields) {
      // A quick test over the whole stretch from the first record's field to the last one's. The
      // stretch may take in other fields' bytes, so a difference here proves nothing yet and each
      // record is tested by itself below.
      if (!bytesDiffer(was, now, f.at(r.first), f.end(r.last))) continue;
      for (int n = r.first; n <= r.last; ++n) {
        if (!bytesDiffer(was, now, f.at(n), f.end(n))) continue;
        records.emplace_back(&r, n);
        direct.emplace_back(&f, n);
        const bool name = f.kind == schema::Kind::kName;
        // Should differing bytes still read as the same name or value, `add` goes by the texts
        // instead.
        const bool changed =
            name ? was.name(f, n) != now.name(f, n) : was.value(f, n) != now.value(f, n);
        if (name && changed && std::find(renamed.begin(), renamed.end(), r.key) == renamed.end())
          renamed.push_back(r.key);
        add(r, f, n, changed);
      }
    }
  }
  // Sorted for the binary search below, which passes over cells the first pass has dealt with.
  // Their texts were already made from the new names, so a second visit would only send them
  // twice.
  std::sort(direct.begin(), direct.end());
  for (const RegionDef& r : schema::kRegions)
    for (const FieldDef& f : r.fields)
      if (std::any_of(renamed.begin(), renamed.end(),
                      [&f](std::string_view named) { return core::showsNamesOf(f, named); }))
        for (int n = r.first; n <= r.last; ++n)
          if (!std::binary_search(direct.begin(), direct.end(), std::make_pair(&f, n)))
            add(r, f, n, false);
  // A record with three changed fields stands here three times. `unique` drops only neighbours,
  // hence the sort, and each record then gives one row state at most.
  std::sort(records.begin(), records.end());
  records.erase(std::unique(records.begin(), records.end()), records.end());
  for (const auto& [r, n] : records)
    if (r->numbered && was.isBlank(*r, n) != now.isBlank(*r, n))
      d.rows.push_back({std::string(r->key), n, now.isBlank(*r, n)});
}

}  // namespace

// Fills the caches for the files a new session starts with, so that its methods have consistent
// results before anything is opened.
Session::Session() { recompute(true); }

void Session::open(std::vector<std::uint8_t> bytes) {
  now_.scenario.bytes = std::move(bytes);
  saved_.scenario = now_.scenario;
  // Each step holds both files, so opening either one has to drop the whole history: an older step
  // would bring the former file back.
  undo_.clear();
  redo_.clear();
  recompute(true);
}

void Session::openMap(std::vector<std::uint8_t> bytes) {
  now_.map.bytes = std::move(bytes);
  saved_.map = now_.map;
  // Must be set before `recompute`, as the check and the change lines leave the map out until
  // then.
  hasMap_ = true;
  undo_.clear();
  redo_.clear();
  // Markers and scenario findings depend on the scenario alone, so they stay as they are.
  recompute(false);
}

// Renews the caches without producing a delta, so after opening a file the page has to read
// everything afresh. The scenario findings come first because `checkNow` copies them.
void Session::recompute(bool scenario) {
  if (scenario) {
    scenarioFindings_ = scenarioFindingsNow();
    markers_ = markersNow();
  }
  check_ = checkNow();
  changes_ = changesNow();
}

Table Session::table(const std::string& region) const {
  Table t;
  const RegionDef* r = schema::findRegion(region);
  // An unknown region gives an empty table, not an error.
  if (r == nullptr) return t;
  const Image& img = now_.scenario;
  // Both ends count: records 1 to 20 are 20 - 1 + 1 = 20.
  const std::size_t records = static_cast<std::size_t>(r->last - r->first + 1);
  t.numbers.reserve(records);
  t.blank.reserve(records);
  t.cells.reserve(records * r->fields.size());
  for (int n = r->first; n <= r->last; ++n) {
    t.numbers.push_back(n);
    t.blank.push_back(r->numbered && img.isBlank(*r, n) ? 1 : 0);
    for (const FieldDef& f : r->fields) t.cells.push_back(core::cellText(img, f, n));
  }
  return t;
}

// The edits go into a copy, so whatever a refused batch did to it is dropped with it. Without an
// open map, a null pointer stands in for one.
Outcome Session::edit(const std::vector<Cell>& edits) {
  Files next = now_;
  core::EditOutcome out =
      core::applyEdits(&next.scenario, hasMap_ ? &next.map : nullptr, edits, kQuotedChars);
  return step(std::move(next), std::move(out));
}

// Refusals go through `step` as well, so that the outcome still carries the present counts and
// flags.
Outcome Session::importPicture(const std::vector<std::uint8_t>& rgba, int width, int height) {
  if (!hasMap_) return step(now_, {false, {"no map is open"}, {}, {}});
  // The signs are tested before the casts, which would turn a negative size into a huge one. A 2
  // by 3 picture has to bring 2 * 3 * 4 = 24 bytes.
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return step(now_, {false, {"the picture's pixels do not fill its size"}, {}, {}});
  Files next = now_;
  core::EditOutcome out = core::applyPicture(next.map, width, height, rgba.data());
  return step(std::move(next), std::move(out));
}

// A successful change that alters no byte returns ok but adds no undo step and leaves the redo
// steps in place.
Outcome Session::step(Files next, core::EditOutcome out) {
  Outcome o;
  o.ok = out.ok;
  o.errors = std::move(out.errors);
  o.warnings = std::move(out.warnings);
  o.hints = std::move(out.hints);
  if (out.ok && (next.scenario.bytes != now_.scenario.bytes || next.map.bytes != now_.map.bytes)) {
    undo_.push_back(std::move(now_));
    // Past the limit the oldest step goes. This comes before `undo_.back()` is passed on below,
    // since erasing moves the elements.
    if (undo_.size() > kMaxSteps) undo_.erase(undo_.begin());
    // The redo steps led on from the state just replaced and no longer fit the new one.
    redo_.clear();
    now_ = std::move(next);
    o.delta = since(undo_.back());
  } else {
    o.delta = unchanged();
  }
  return o;
}

Outcome Session::undo() { return shift(undo_, redo_); }
Outcome Session::redo() { return shift(redo_, undo_); }

// The last state of `from` becomes the files now; now goes onto `to`.
Outcome Session::shift(std::vector<Files>& from, std::vector<Files>& to) {
  Outcome o;
  if (from.empty()) {
    o.delta = unchanged();
    return o;
  }
  // The present state has to be moved away before it is overwritten. It then serves as
  // `to.back()`, the "before" of both comparisons below.
  to.push_back(std::move(now_));
  now_ = std::move(from.back());
  from.pop_back();
  o.ok = true;
  o.delta = since(to.back());
  changedSince(to.back(), o);
  return o;
}

void Session::changedSince(const Files& before, Outcome& o) const {
  // Changes come record by record; their places go a field at a time.
  std::map<std::pair<std::string, std::string>, std::size_t> group;
  const auto add = [&](const core::Change& c) {
    // Each change is counted, even one that has no place to show; the first one's text is kept as
    // the headline.
    if (o.changeCount++ == 0) o.firstChange = core::changeText(c);
    std::string region, field;
    int number = 0;
    if (c.kind == core::Change::Kind::kField) {
      region = c.region->key, field = c.field->key, number = c.number;
    } else if (c.kind == core::Change::Kind::kCell) {
      region = "map", field = schema::kMapTerrain.key, number = c.y * layout::kMapWidth + c.x;
    } else {
      return;  // bytes no field shows, or a length: no place to show
    }
    auto& places = o.changedPlaces;
    // The map holds an index into `places`, not a pointer, because the vector moves its items as
    // it grows. The key is built from copies, so both strings can still be moved from on the next
    // line.
    const auto [at, fresh] = group.try_emplace({region, field}, places.size());
    if (fresh) places.push_back({std::move(region), std::move(field), {}});
    places[at->second].numbers.push_back(number);
  };
  for (const core::Change& c : core::scenarioChanges(before.scenario, now_.scenario)) add(c);
  if (hasMap_)
    for (const core::Change& c : core::mapChanges(before.map, now_.map)) add(c);
}

// Only the saved side changes, so comparing `now_` with itself yields no cells or markers. What
// the delta brings is the new change lines and the dirty flag.
Delta Session::markSavedAs(std::vector<std::uint8_t> bytes) {
  saved_.scenario.bytes = std::move(bytes);
  return since(now_);
}

// Does not open a map: until `openMap` has run, the change lines ignore the bytes stored here.
Delta Session::markMapSavedAs(std::vector<std::uint8_t> bytes) {
  saved_.map.bytes = std::move(bytes);
  return since(now_);
}

// For outcomes that moved nothing: no differences, but the counts and flags are still filled in.
Delta Session::unchanged() const {
  Delta d;
  stateInto(d);
  return d;
}

// Reads the counts from `check_`, so a caller that renews the check must do so first.
void Session::stateInto(Delta& d) const {
  d.count = check_.count;
  d.errors = check_.errors;
  d.warnings = check_.warnings;
  d.dirty = dirty();
  d.mapDirty = mapDirty();
  d.canUndo = canUndo();
  d.canRedo = canRedo();
}

// `before` is compared with `now_`, which must already hold the new state. The caches still hold
// the old results on entry and the new ones on return.
Delta Session::since(const Files& before) {
  Delta d;
  const bool scenario = before.scenario.bytes != now_.scenario.bytes;
  if (scenario) cellsSince(before.scenario, now_.scenario, d);
  if (hasMap_ && before.map.bytes != now_.map.bytes)
    for (int c = 0; c < static_cast<int>(layout::kMapSize); ++c) {
      const int code = now_.map.value(schema::kMapTerrain, c);
      if (code != before.map.value(schema::kMapTerrain, c)) d.mapCells.push_back({c, code});
    }
  if (scenario) {
    std::vector<Marker> markers = markersNow();
    // Compared before the cache is replaced; afterwards the two would be equal.
    d.markers = markers != markers_;
    markers_ = std::move(markers);
    scenarioFindings_ = scenarioFindingsNow();
  }
  // The map adds a finding through its length alone, so painting terrain skips the check, while a
  // change of the scenario or of the map's length runs it.
  if (scenario || before.map.bytes.size() != now_.map.bytes.size()) {
    Check check = checkNow();
    d.findings = spliceOf<Finding, FindingSplice>(check_.findings, check.findings);
    check_ = std::move(check);
  }
  // Made anew on each call, since either the present or the saved files may have changed.
  std::vector<std::string> changes = changesNow();
  d.changes = spliceOf<std::string, LineSplice>(changes_, changes);
  changes_ = std::move(changes);
  // Comes last because it reads the `check_` renewed above.
  stateInto(d);
  return d;
}

// Markers are taken from the present scenario each time, not from `markers_`.
mappicture::Picture Session::picture(bool markers) const {
  mappicture::Picture p = mappicture::fromMap(now_.map.bytes);
  if (markers) mappicture::addMarkers(p, now_.scenario);
  return p;
}

std::vector<Marker> Session::markersNow() const {
  // The picture needs no terrain here; it serves only to collect the markers.
  mappicture::Picture p;
  mappicture::addMarkers(p, now_.scenario);
  std::vector<Marker> out;
  out.reserve(p.markers.size());
  for (const mappicture::Marker& m : p.markers) {
    const bool base = m.kind == mappicture::Marker::Kind::kBase;
    // Both keys must be known to `findRegion`, as its result is dereferenced for the heading.
    const char* region = base ? "bases" : "task_forces";
    out.push_back({region, m.number, m.x, m.y, mappicture::hex(m.colour), m.label, m.title,
                   core::recordHeading(now_.scenario, *schema::findRegion(region), m.number)});
  }
  return out;
}

// Each cell appears once, in the order its first marker comes. `markerTiles` follows the same
// order, so tile i belongs to cell i of this list.
std::vector<int> Session::markerCells() const {
  std::vector<int> cells;
  for (const Marker& m : markers_) {
    const int c = m.y * layout::kMapWidth + m.x;
    if (std::find(cells.begin(), cells.end(), c) == cells.end()) cells.push_back(c);
  }
  return cells;
}

std::vector<std::uint8_t> Session::markerTiles(int scale) const {
  if (scale < 1 || scale > mappicture::kMaxScale) return {};
  const std::vector<int> cells = markerCells();
  const mappicture::Picture p = picture(true);
  const mappicture::Palette palette = mappicture::defaultPalette();
  const std::size_t side = static_cast<std::size_t>(scale);
  // One strip, a tile wide, with the tiles below one another. At scale 4 a tile takes 4 * 4 * 3 =
  // 48 bytes, so tile 2 fills bytes 96 to 143.
  std::vector<std::uint8_t> rgb(cells.size() * side * side * 3);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const int c = cells[i];
    const mappicture::Rgb ground = palette.colour[p.terrain[static_cast<std::size_t>(c)]];
    for (std::size_t at = i * side * side * 3; at < (i + 1) * side * side * 3; at += 3)
      rgb[at] = ground.r, rgb[at + 1] = ground.g, rgb[at + 2] = ground.b;
    // The ground is painted first, then each marker on the cell in the picture's order, so where
    // several share a cell the later ones are drawn over the earlier.
    for (const mappicture::Marker& m : p.markers)
      if (m.y * layout::kMapWidth + m.x == c)
        mappicture::drawMarker(m, scale, 0, static_cast<int>(i) * scale, rgb, scale);
  }
  return opaque(rgb);
}

std::vector<std::uint8_t> Session::mapRgb(int scale, bool markers) const {
  // A scale out of range gives no bytes, and `mapPixels` passes that on as an empty result.
  if (scale < 1 || scale > mappicture::kMaxScale) return {};
  return mappicture::pixels(picture(markers), mappicture::defaultPalette(), scale).rgb;
}

std::vector<std::uint8_t> Session::mapPixels(int scale, bool markers) const {
  return opaque(mapRgb(scale, markers));
}

std::string Session::mapSvg(const std::string& title) const {
  return mappicture::svg(picture(true), mappicture::defaultPalette(), title);
}

std::string Session::cellInfo(int x, int y) const {
  if (!mappicture::onMap(x, y)) return {};
  // Gives a text such as "12,7: terrain 3", followed by "; " and the heading for each marker on
  // that cell.
  std::string out = std::to_string(x) + ',' + std::to_string(y) + ": terrain " +
                    std::to_string(now_.map.value(schema::kMapTerrain, y * layout::kMapWidth + x));
  for (const Marker& m : markers_)
    if (m.x == x && m.y == y) out += "; " + m.heading;
  return out;
}

// Collects the cells joined to the start by equal terrain through their four sides; diagonals do
// not connect. The start is included, and the order is that of the search, not sorted. Waiting
// cells sit in a vector, so a large area does not deepen the call stack.
std::vector<int> Session::fillCells(int x, int y) const {
  std::vector<int> out;
  if (!mappicture::onMap(x, y)) return out;
  const auto code = [this](int cell) { return now_.map.value(schema::kMapTerrain, cell); };
  const int start = y * layout::kMapWidth + x;
  std::vector<bool> seen(layout::kMapSize, false);
  std::vector<int> todo{start};
  seen[static_cast<std::size_t>(start)] = true;
  while (!todo.empty()) {
    const int c = todo.back();
    todo.pop_back();
    out.push_back(c);
    // Neighbours are taken as x and y because index + 1 at the end of a row would be the first
    // cell of the next row; `onMap` can then reject it.
    const int cx = c % layout::kMapWidth, cy = c / layout::kMapWidth;
    const int next[4][2] = {{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}};
    for (const auto& [nx, ny] : next) {
      if (!mappicture::onMap(nx, ny)) continue;
      const int n = ny * layout::kMapWidth + nx;
      if (seen[static_cast<std::size_t>(n)] || code(n) != code(start)) continue;
      // Marked when queued rather than when taken out, so a cell with several matching neighbours
      // is queued once.
      seen[static_cast<std::size_t>(n)] = true;
      todo.push_back(n);
    }
  }
  return out;
}

namespace {

Finding pageFinding(const core::Finding& f) {
  return {core::findingText(f), f.error, f.region, f.number.value_or(0), f.field};
}

}  // namespace

std::vector<Finding> Session::scenarioFindingsNow() const {
  // A fault in the file's length leads the list, ahead of the findings on its records.
  std::vector<Finding> out;
  if (auto f = core::checkScenarioLength(now_.scenario.bytes.size()))
    out.push_back(pageFinding(*f));
  for (const core::Finding& f : core::checkScenario(now_.scenario)) out.push_back(pageFinding(f));
  return out;
}

// The scenario's findings as last found, and the map's length.
Check Session::checkNow() const {
  Check c;
  c.findings = scenarioFindings_;
  // The map's finding goes at the end, so its coming or going leaves the scenario's findings in
  // place and the splice short.
  if (hasMap_)
    if (auto f = core::checkMapLength(now_.map.bytes.size())) c.findings.push_back(pageFinding(*f));
  // Counted after the map's finding is in, so the totals cover both files.
  for (const Finding& f : c.findings) (f.error ? c.errors : c.warnings)++;
  c.count = core::countLine(c.errors, c.warnings);
  return c;
}

std::vector<std::string> Session::changesNow() const {
  // A file as saved has no changes to look for, whatever its length.
  std::vector<std::string> lines;
  if (saved_.scenario.bytes != now_.scenario.bytes)
    for (const core::Change& c : core::scenarioChanges(saved_.scenario, now_.scenario))
      lines.push_back(core::changeText(c));
  if (hasMap_ && saved_.map.bytes != now_.map.bytes)
    for (const core::Change& c : core::mapChanges(saved_.map, now_.map))
      lines.push_back(core::changeText(c));
  return lines;
}

Schema schema() {
  Schema s;
  for (const RegionDef& r : schema::kRegions) {
    Region region{std::string(r.key), r.numbered, r.first, r.last, std::string(r.doc), {}};
    // Numbered regions get a leading column that is not a field: `table` sends its values in
    // `numbers`, not in `cells`, so field j of a row is column j + 1.
    if (r.numbered) region.columns.push_back({"number", "record number", "number"});
    for (const FieldDef& f : r.fields)
      region.columns.push_back({std::string(f.key), std::string(f.doc),
                                f.kind == schema::Kind::kName   ? "name"
                                : f.kind == schema::Kind::kWord ? "word"
                                                                : "byte"});
    s.regions.push_back(std::move(region));
  }
  s.mapWidth = layout::kMapWidth;
  s.mapHeight = layout::kMapHeight;
  s.maxScale = mappicture::kMaxScale;
  return s;
}

// The texts keep the palette's order, so a terrain code is the index of its colour.
std::vector<std::string> palette() {
  const mappicture::Palette p = mappicture::defaultPalette();
  std::vector<std::string> out;
  for (const mappicture::Rgb& c : p.colour) out.push_back(mappicture::hex(c));
  return out;
}

// An empty text means the size is accepted.
std::string pictureSizeFault(int width, int height) {
  return mappicture::sizeFault(width, height).value_or("");
}

std::string paletteGpl() { return mappicture::gimpPalette(mappicture::defaultPalette()); }

}  // namespace morlit::web
