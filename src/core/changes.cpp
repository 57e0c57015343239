#include "core/changes.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "scenario/name_text.h"

namespace morlit::core {

namespace {

// The record number a region's record has in the file; the date's one
// record is stored as record 0 of fields with no stride.
int recordOf(const schema::RegionDef& r, int n) { return r.numbered ? n : 0; }

// Whether both files hold the bytes from `from` to `to` and they are the
// same; bytes past an end read as values of their own, and are compared so.
bool sameBytes(const Image& a, const Image& b, std::uint32_t from, std::uint32_t to) {
  return to <= a.bytes.size() && to <= b.bytes.size() &&
         std::memcmp(a.bytes.data() + from, b.bytes.data() + from, to - from) == 0;
}

// Whether a differing byte is one a field's value shows. A name shows its
// text and its terminator; what lies after the terminator in both files is
// no name's.
bool shown(std::uint32_t offset, const Image& older, const Image& newer) {
  const std::optional<schema::FieldAt> o = schema::fieldAt(offset);
  if (!o) return false;
  if (o->field->kind != schema::Kind::kName) return true;
  const int rec = recordOf(*o->region, o->record);
  const std::size_t inSlot = offset - o->field->at(rec);
  return inSlot <= std::max(older.name(*o->field, rec).size(), newer.name(*o->field, rec).size());
}

// The unowned and length summaries, shared by both kinds of file: `owned`
// says whether a differing byte at an offset both files hold is shown by a
// field or cell change.
template <typename Owned>
void appendSummaries(std::vector<Change>& out, const Image& older, const Image& newer,
                     Owned owned) {
  const std::size_t common = std::min(older.bytes.size(), newer.bytes.size());
  Change unowned;
  unowned.kind = Change::Kind::kUnowned;
  for (std::size_t i = 0; i < common; ++i) {
    if (older.bytes[i] == newer.bytes[i] || owned(static_cast<std::uint32_t>(i))) continue;
    if (unowned.count == 0) unowned.first = static_cast<std::uint32_t>(i);
    unowned.last = static_cast<std::uint32_t>(i);
    ++unowned.count;
  }
  if (unowned.count > 0) out.push_back(unowned);
  if (older.bytes.size() != newer.bytes.size()) {
    Change length;
    length.kind = Change::Kind::kLength;
    length.oldValue = static_cast<long long>(older.bytes.size());
    length.newValue = static_cast<long long>(newer.bytes.size());
    out.push_back(length);
  }
}

}  // namespace

std::vector<Change> scenarioChanges(const Image& older, const Image& newer) {
  std::vector<Change> out;
  std::vector<char> same;
  for (const schema::RegionDef& r : schema::kRegions) {
    const schema::FieldDef* nameField = r.nameField();
    // Most of a file is as it was: a field whose whole table holds the same
    // bytes in both has no change to look for, record by record.
    same.clear();
    for (const schema::FieldDef& f : r.fields)
      same.push_back(
          sameBytes(older, newer, f.at(recordOf(r, r.first)), f.end(recordOf(r, r.last))));
    for (int n = r.first; n <= r.last; ++n) {
      const int rec = recordOf(r, n);
      for (std::size_t i = 0; i < r.fields.size(); ++i) {
        const schema::FieldDef& f = r.fields[i];
        if (same[i] || sameBytes(older, newer, f.at(rec), f.end(rec))) continue;
        Change c;
        if (f.kind == schema::Kind::kName) {
          std::string oldName = older.name(f, rec), newName = newer.name(f, rec);
          if (oldName == newName) continue;
          c.oldName = std::move(oldName);
          c.newName = std::move(newName);
        } else {
          const int oldValue = older.value(f, rec), newValue = newer.value(f, rec);
          if (oldValue == newValue) continue;
          c.oldValue = oldValue;
          c.newValue = newValue;
        }
        c.region = &r;
        c.field = &f;
        c.number = rec;
        if (nameField != nullptr) c.recordName = newer.name(*nameField, rec);
        out.push_back(std::move(c));
      }
    }
  }
  // A byte of a number field's change is that field's; only the others
  // need the schema asked, one by one.
  std::vector<char> changed(std::max(older.bytes.size(), newer.bytes.size()), 0);
  for (const Change& c : out)
    if (c.field->kind != schema::Kind::kName)
      for (std::uint32_t i = c.at();
           i < c.at() + static_cast<std::uint32_t>(c.field->width) && i < changed.size(); ++i)
        changed[i] = 1;
  appendSummaries(out, older, newer,
                  [&](std::uint32_t i) { return changed[i] != 0 || shown(i, older, newer); });
  return out;
}

std::vector<Change> mapChanges(const Image& older, const Image& newer) {
  std::vector<Change> out;
  const schema::FieldDef& f = schema::kMapTerrain;
  for (int y = 0; y < layout::kMapHeight; ++y)
    for (int x = 0; x < layout::kMapWidth; ++x) {
      const int cell = y * layout::kMapWidth + x;
      Change c;
      c.kind = Change::Kind::kCell;
      c.field = &f;
      c.x = x;
      c.y = y;
      c.oldValue = older.value(f, cell);
      c.newValue = newer.value(f, cell);
      if (c.oldValue != c.newValue) out.push_back(std::move(c));
    }
  appendSummaries(out, older, newer, [](std::uint32_t i) { return i < layout::kMapSize; });
  return out;
}

std::string changePlace(const Change& c) {
  if (c.kind == Change::Kind::kCell)
    return "map " + std::to_string(c.x) + ',' + std::to_string(c.y);
  std::string place(c.region->key);
  if (c.region->numbered) place += ' ' + std::to_string(c.number);
  if (!c.recordName.empty()) place += ' ' + nametext::quoted(c.recordName);
  return place + ": " + std::string(c.field->key);
}

nlohmann::ordered_json placeJson(const Change& c) {
  nlohmann::ordered_json j;
  const bool cell = c.kind == Change::Kind::kCell;
  j["region"] = cell ? std::string_view("map") : c.region->key;
  if (cell)
    j["number"] = {c.x, c.y};
  else if (c.region->numbered)
    j["number"] = c.number;
  else
    j["number"] = nullptr;
  j["field"] = c.field->key;
  return j;
}

std::string valueText(const Change& c, long long number, const std::string& name) {
  return c.field->kind == schema::Kind::kName ? nametext::quoted(name) : std::to_string(number);
}

nlohmann::ordered_json valueJson(const Change& c, long long number, const std::string& name) {
  if (c.field->kind == schema::Kind::kName) return nametext::toUtf8(name);
  return number;
}

nlohmann::ordered_json unownedJson(const Change& c) {
  return {{"region", "unowned"}, {"count", c.count}, {"first", c.first}, {"last", c.last}};
}

std::string changeText(const Change& c) {
  switch (c.kind) {
    case Change::Kind::kField:
    case Change::Kind::kCell:
      return changePlace(c) + (c.kind == Change::Kind::kCell ? ": " : " ") +
             valueText(c, c.oldValue, c.oldName) + " -> " + valueText(c, c.newValue, c.newName);
    case Change::Kind::kUnowned:
      return "unowned: " + std::to_string(c.count) + " bytes differ between offsets " +
             std::to_string(c.first) + " and " + std::to_string(c.last);
    case Change::Kind::kLength:
      return "length: " + std::to_string(c.oldValue) + " -> " + std::to_string(c.newValue);
  }
  return {};
}

nlohmann::ordered_json changeJson(const Change& c) {
  switch (c.kind) {
    case Change::Kind::kField:
    case Change::Kind::kCell: {
      nlohmann::ordered_json j = placeJson(c);
      j["old"] = valueJson(c, c.oldValue, c.oldName);
      j["new"] = valueJson(c, c.newValue, c.newName);
      return j;
    }
    case Change::Kind::kUnowned:
      return unownedJson(c);
    case Change::Kind::kLength:
      return {{"region", "length"}, {"old", c.oldValue}, {"new", c.newValue}};
  }
  return {};
}

void writeChangesText(std::ostream& out, const std::vector<Change>& changes) {
  for (const Change& c : changes) out << changeText(c) << '\n';
}

void writeChangesJson(std::ostream& out, const std::vector<Change>& changes) {
  std::vector<nlohmann::ordered_json> items;
  for (const Change& c : changes) items.push_back(changeJson(c));
  writeJsonArray(out, items);
}

void writeJsonArray(std::ostream& out, const std::vector<nlohmann::ordered_json>& items) {
  if (items.empty()) {
    out << "[]\n";
    return;
  }
  out << "[\n";
  for (std::size_t i = 0; i < items.size(); ++i)
    out << "  " << items[i].dump() << (i + 1 < items.size() ? ",\n" : "\n");
  out << "]\n";
}

}  // namespace morlit::core
