/*
 * Words a record's values for people: the number, then what it stands for. meaning tries a field's
 * own code text, then the table of fields that point to other records, then three fields with
 * rules of their own; numberText, and cellText through it, put the result after the number.
 * showsNamesOf answers from the same table which names a field depends on. Fields are recognised
 * by address, so callers must pass the schema's own FieldDef, not a copy.
 */
#include "core/record_text.h"

#include "scenario/codes.h"
#include "scenario/name_text.h"

namespace morlit::core {

using schema::field;
using schema::FieldDef;
using schema::Kind;
using schema::RegionDef;

std::vector<int> exportedRecords(const Image& img, const RegionDef& r, bool all) {
  std::vector<int> out;
  for (int n = r.first; n <= r.last; ++n)
    if (all || !r.numbered || !img.isBlank(r, n)) out.push_back(n);
  return out;
}

namespace {

std::string trimmed(std::string_view s) {
  const auto b = s.find_first_not_of(' ');
  // Text of spaces alone gives an empty string, which callers take as nothing to say.
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

// Record n's name in region `key`, quoted; nothing when n is out of range or
// the name is empty.
std::string nameOf(const Image& img, std::string_view key, int n) {
  const RegionDef& r = *schema::findRegion(key);
  // n comes from file data and can be anything, so the range is tested before the name is read.
  if (n < r.first || n > r.last || img.name(*r.nameField(), n).empty()) return {};
  return nametext::quoted(img.name(*r.nameField(), n));
}

// The fields whose value is another record's number, and the region of
// that record: their meaning is its name.
struct NameRef {
  const FieldDef* field;
  std::string_view region;
};
constexpr NameRef kNameRefs[] = {
    {&field("ship_classes", "weapon_1"), "weapons"},
    {&field("ship_classes", "weapon_2"), "weapons"},
    {&field("ship_classes", "weapon_3"), "weapons"},
    {&field("ship_classes", "weapon_4"), "weapons"},
    {&field("ships", "class"), "ship_classes"},
    {&field("task_forces", "home_base"), "bases"},
    {&field("task_forces", "target_base"), "bases"},
    {&field("task_forces", "flagship"), "ships"},
    {&field("air_units", "aircraft"), "aircraft"},
};

}  // namespace

std::string meaning(const Image& img, const FieldDef& f, int n) {
  const int v = img.value(f, n);
  // Code text comes first: a field that has it never reaches the rules below.
  if (f.codeText != nullptr) return trimmed(f.codeText(v));
  for (const NameRef& ref : kNameRefs)
    if (ref.field == &f) return nameOf(img, ref.region, v);
  if (&f == &field("ships", "task_force")) {
    const int shown = codes::taskForceShown(v);
    const std::string text = trimmed(codes::taskForceText(v));
    // 53 is shown as 3 and gives "Axis TF 3"; outside 1..100 the words stand alone.
    return shown > 0 && shown <= 100 ? text + ' ' + std::to_string(shown) : text;
  }
  if (&f == &field("ships", "available")) return codes::availableText(v);
  if (&f == &field("air_units", "base")) {
    if (v == 0) return "none";
    // 101..149 are the carriers, ships 1..49.
    const bool ship = v > 100;
    const int b = ship ? v - 100 : v;
    // 103 gives "ship 3" and the ship's name if it has one. A number outside the range falls
    // through to an empty meaning.
    if (b >= 1 && b <= layout::kBaseCount) {
      const std::string name = nameOf(img, ship ? "ships" : "bases", b);
      return (ship ? "ship " : "base ") + std::to_string(b) + (name.empty() ? "" : ' ' + name);
    }
  }
  return {};
}

bool showsNamesOf(const FieldDef& f, std::string_view region) {
  for (const NameRef& ref : kNameRefs)
    if (ref.field == &f) return ref.region == region;
  // This field can name a ship or a base, so it matches two regions and has no row in the table.
  return &f == &field("air_units", "base") && (region == "ships" || region == "bases");
}

std::string numberText(const Image& img, const FieldDef& f, int n) {
  std::string out = std::to_string(img.value(f, n));
  const std::string note = meaning(img, f, n);
  // A bare quoted name follows after a space, other notes go in parentheses: 103 (ship 3 "Name").
  if (!note.empty()) out += note.front() == '"' ? ' ' + note : " (" + note + ')';
  return out;
}

std::string recordHeading(const Image& img, const RegionDef& r, int n) {
  std::string out(r.key);
  if (r.numbered) out += ' ' + std::to_string(n);
  if (r.key == "task_forces") out += " (" + trimmed(codes::taskForceSide(n)) + ')';
  if (const FieldDef* nf = r.nameField(); nf != nullptr && !img.name(*nf, n).empty())
    out += ' ' + nametext::quoted(img.name(*nf, n));
  return out;
}

std::string cellText(const Image& img, const FieldDef& f, int n) {
  return f.kind == Kind::kName ? nametext::toUtf8(img.name(f, n)) : numberText(img, f, n);
}

}  // namespace morlit::core
