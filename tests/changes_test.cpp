/*
 * Checks how two scenario or map images are compared and how the differences are written as text
 * and as JSON. The tests edit an older and a newer image in memory, pass the pair to the
 * comparison and match the resulting list in order. Differences that belong to a field are named
 * by region, record and field; the rest are summed up in one "unowned" entry, and unequal sizes in
 * a "length" entry.
 */
#include "core/changes.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "support.h"

namespace morlit {
namespace {

using schema::field;

// The edit gets both images, because a case may need a value in the older one, the same value in
// both, or a different length.
struct DiffCase {
  const char* what;
  std::function<void(Image& older, Image& newer)> edit;
  std::vector<std::string> lines;
};

Image scenario() { return Image{test::emptyScenario()}; }

// Keeps the order of the changes, so comparing the result checks the order as well as the texts.
std::vector<std::string> lines(const std::vector<core::Change>& changes) {
  std::vector<std::string> out;
  for (const core::Change& c : changes) out.push_back(core::changeText(c));
  return out;
}

TEST(ScenarioChanges, ListsEachChangedFieldAndTheBytesNoFieldShows) {
  constexpr auto& shipName = field("ships", "name");
  constexpr auto& classNames = field("ship_classes", "name");
  const DiffCase cases[] = {
      {"identical files", [](Image&, Image&) {}, {}},
      {"one field, named by the record's name",
       [](Image& o, Image& n) {
         // The name is set alike in both images: it labels the record without being a change
         // itself.
         o.setName(shipName, 12, "Hood");
         n.setName(shipName, 12, "Hood");
         n.setValue(field("ships", "damage"), 12, 30);
       },
       {R"(ships 12 "Hood": damage 0 -> 30)"}},
      {"a name, under its new name",
       [](Image& o, Image& n) {
         o.setName(shipName, 12, "Hood");
         n.setName(shipName, 12, "Hood II");
       },
       {R"(ships 12 "Hood II": name "Hood" -> "Hood II")"}},
      {"a name emptied shows no record name",
       [](Image& o, Image&) { o.setName(shipName, 499, "Last"); },
       {R"(ships 499: name "Last" -> "")"}},
      {"name bytes as their glyphs, JSON-escaped",
       [](Image&, Image& n) { n.setName(shipName, 1, "\x01\"\\\xE1"); },
       {R"(ships 1 "☺\"\\ß": name "" -> "☺\"\\ß")"}},
      {"the date has no number",
       [](Image& o, Image& n) {
         // Year is set before minute, yet minute is listed first: the order comes from the fields,
         // not from the edits.
         o.setValue(field("date", "year"), 1, 41);
         n.setValue(field("date", "year"), 1, 42);
         n.setValue(field("date", "minute"), 1, 2);
       },
       {"date: minute 0 -> 2", "date: year 41 -> 42"}},
      {"a record without a name field; a negative word",
       [](Image& o, Image& n) {
         o.setValue(field("task_forces", "x"), 3, 10);
         n.setValue(field("task_forces", "x"), 3, 11);
         n.setValue(field("task_forces", "flagship"), 99, -2);
       },
       {"task_forces 3: x 10 -> 11", "task_forces 99: flagship 0 -> -2"}},
      {"regions in the table's order, records by number, fields in order",
       [](Image&, Image& n) {
         // The edits run roughly backwards against the expected lines, so output in order of
         // editing would fail.
         n.setValue(field("air_units", "base"), 1, 107);
         n.setValue(field("bases", "x"), 2, 5);
         n.setValue(field("ships", "cargo"), 3, 1);
         n.setValue(field("ships", "damage"), 3, 1);
         n.setValue(field("ships", "damage"), 2, 1);
         n.setValue(field("ship_classes", "pool"), 199, 300);
       },
       {"ship_classes 199: pool 0 -> 300", "ships 2: damage 0 -> 1", "ships 3: damage 0 -> 1",
        "ships 3: cargo 0 -> 1", "bases 2: x 0 -> 5", "air_units 1: base 0 -> 107"}},
      {"record-0 slots, a gap, a name's slot after its terminator",
       [](Image& o, Image& n) {
         // "Ab" ends at byte 2 of its slot, so the 'x' at byte 3 is not part of the name. The four
         // stray bytes share one line, which gives their count and the first and last offsets: 0,
         // and 39160 - 6 = 39154.
         o.setName(shipName, 5, "Ab");
         n.setName(shipName, 5, "Ab");
         n.bytes[shipName.at(5) + 3] = 'x';
         n.bytes[classNames.at(0)] = 'Z';
         n.bytes[layout::kPositionX + 50] = 9;  // neither base 50 nor task force 0
         n.bytes[layout::kScenarioSize - 6] = 1;
       },
       {"unowned: 4 bytes differ between offsets 0 and 39154"}},
      {"a longer name's bytes past the shorter's terminator are the name's",
       [](Image& o, Image& n) {
         // "cdef" reaches past the older name's terminator, but the newer name covers those bytes,
         // so they must not be counted as unowned too.
         o.setName(shipName, 5, "Ab");
         n.setName(shipName, 5, "Abcdef");
       },
       {R"(ships 5 "Abcdef": name "Ab" -> "Abcdef")"}},
      {"bytes only the longer file holds: the length, and a field they reach",
       [](Image& o, Image& n) {
         // The older image is cut to 39159 bytes, just before the year, which then reads as 0. The
         // newer one has 10 bytes beyond the layout's 39160; they show only in the length,
         // whatever their values.
         o.bytes.resize(layout::kDateYear);
         n.setValue(field("date", "year"), 1, 42);
         n.bytes.resize(layout::kScenarioSize + 10, 7);
         n.bytes[layout::kScenarioSize + 2] = 0;
       },
       {"date: year 0 -> 42", "length: 39159 -> 39170"}},
      {"bytes past the layout both files hold are unowned",
       [](Image& o, Image& n) {
         // Both images are 39164 bytes long, so there is no length line, and the byte at 39161 is
         // compared although no field reaches it.
         o.bytes.resize(layout::kScenarioSize + 4, 0);
         n.bytes.resize(layout::kScenarioSize + 4, 0);
         n.bytes[layout::kScenarioSize + 1] = 1;
       },
       {"unowned: 1 bytes differ between offsets 39161 and 39161"}},
  };
  for (const DiffCase& c : cases) {
    SCOPED_TRACE(c.what);
    Image older = scenario(), newer = scenario();
    c.edit(older, newer);
    EXPECT_EQ(lines(core::scenarioChanges(older, newer)), c.lines);
  }
}

// A cell is at 100 * y + x and is printed as x,y, so offset 3412 is "12,34". Offset 8000 is in
// both images and counts as unowned; offset 8001 is only in the newer one and shows in the length
// alone.
TEST(MapChanges, CellsRowByRowThenUnownedAndLength) {
  Image older{std::vector<std::uint8_t>(layout::kMapSize, 3)};
  Image newer = older;
  newer.bytes[34 * 100 + 12] = 7;
  newer.bytes[1 * 100 + 99] = 0;
  older.bytes.push_back(1);
  newer.bytes.push_back(2);
  newer.bytes.push_back(2);
  EXPECT_EQ(lines(core::mapChanges(older, newer)),
            (std::vector<std::string>{"map 99,1: 3 -> 0", "map 12,34: 3 -> 7",
                                      "unowned: 1 bytes differ between offsets 8000 and 8000",
                                      "length: 8001 -> 8002"}));
  EXPECT_TRUE(core::mapChanges(older, older).empty());
}

// The date's record number is null, since it has only one record. The unowned and length entries
// have keys of their own instead of a field name, and the year stays a number where a ship's name
// is a string.
TEST(ChangesJson, OneObjectPerChangeInTheSameOrder) {
  Image older = scenario(), newer = scenario();
  newer.setName(field("ships", "name"), 12, "Hood");
  newer.setValue(field("date", "year"), 1, 42);
  newer.bytes[0] = 1;
  newer.bytes.push_back(0);
  std::ostringstream out;
  core::writeChangesJson(out, core::scenarioChanges(older, newer));
  EXPECT_EQ(out.str(),
            "[\n"
            R"(  {"region":"date","number":null,"field":"year","old":0,"new":42},)"
            "\n"
            R"(  {"region":"ships","number":12,"field":"name","old":"","new":"Hood"},)"
            "\n"
            R"(  {"region":"unowned","count":1,"first":0,"last":0},)"
            "\n"
            R"(  {"region":"length","old":39160,"new":39161})"
            "\n]\n");

  Image map{std::vector<std::uint8_t>(layout::kMapSize, 0)};
  Image changed = map;
  // A map cell's number is the pair [x, y]: 100 * 79 + 5 gives [5,79].
  changed.bytes[100 * 79 + 5] = 55;
  EXPECT_EQ(core::changeJson(core::mapChanges(map, changed).at(0)).dump(),
            R"({"region":"map","number":[5,79],"field":"terrain","old":0,"new":55})");

  // With no changes the brackets stay together on one line, which is still a valid JSON array.
  std::ostringstream none;
  core::writeChangesJson(none, {});
  EXPECT_EQ(none.str(), "[]\n");
}

}  // namespace
}  // namespace morlit
