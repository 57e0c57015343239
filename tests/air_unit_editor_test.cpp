/*
 * Runs the air unit editor on a scratch scenario file with scripted keys, then checks the screen's
 * text and colours and the bytes left in the file. A test builds its scenario in memory, changes
 * the few bytes it cares about, hands the result to a rig, queues keys and calls run. That call
 * gives true when the editor ended on its own and false when the script ran out first, which
 * leaves the last screen standing for inspection. Tests that edit take the file's bytes before and
 * after the run and compare the difference with the one expected.
 */
#include <gtest/gtest.h>

#include <memory>

#include "editors/editors.h"
#include "scenario/layout.h"
#include "support.h"

namespace morlit {
namespace {

namespace L = layout;
using test::colourAt;
using test::rowText;
using test::ScratchFile;
using test::text;
using test::textIs;
using Bytes = std::vector<std::uint8_t>;

// Copies just the characters of the view, zeros inside it included, and adds no terminator. The
// bytes after it stay as they were, and the caller must make sure that the target lies inside the
// buffer.
void put(Bytes& b, std::uint32_t at, std::string_view s) {
  std::copy(s.begin(), s.end(), b.begin() + at);
}

// Records are 15 bytes apart and the number is used as it stands, so unit 1 starts 15 bytes past
// the table's offset.
std::uint32_t unitName(int n) { return L::kAirUnitName + 15 * n; }
// The editor's number columns are six wide and right-aligned: num(42) is four spaces and "42".
std::string num(int n) { return intField(static_cast<std::int16_t>(n)); }

// Ship 4 has no nationality and ship 6 is Philippine; other odd ships are
// Japanese Army or Navy, other even ones US Navy.
std::uint8_t shipNationality(int s) {
  // Zero is a case of its own because the carrier list colours it like the Japanese services.
  if (s == 4) return 0;
  if (s == 6) return 3;
  // Ship 5 leaves 1 when divided by 4 and gets 1, ship 7 leaves 3 and gets 2, and ship 8 is even
  // and gets 12.
  return s % 2 == 1 ? (s % 4 == 1 ? 1 : 2) : 12;
}

// Indexed by the type number itself, so the empty entry at 0 keeps type 1 on "CV" and type 19 on
// "SS".
constexpr std::string_view kTypes[] = {"",   "CV",   "CVL", "CVE", "BB", "BC", "CA",
                                       "CL", "CLAA", "CS",  "DD",  "DE", "PC", "APD",
                                       "AO", "AP",   "LST", "MCS", "TK", "SS"};

// Ships 1 to 50: ship s is "Ship s" of class s, class c of type (c - 1) % 19 + 1;
// ship s sits in task force s when s is a multiple of 7, in none otherwise.
// Bases 1 to 49: "Base b", owners cycling 0, 1, 10, 11, 5. Aircraft t: "Type t".
// Air units n: "Unit n", aircraft type n % 99 + 1, base 0.
Bytes scenario() {
  Bytes b = test::emptyScenario();
  for (int s = 1; s <= 50; ++s) {
    put(b, L::kShipName + 15 * s, "Ship " + std::to_string(s));
    b[L::kShipClass + s] = static_cast<std::uint8_t>(s);
    // Class 19 gets type 19 and class 20 starts again at 1, so the types stay within the 19 named
    // ones.
    b[L::kClassType + s] = static_cast<std::uint8_t>((s - 1) % 19 + 1);
    b[L::kShipNationality + s] = shipNationality(s);
    // The byte holds the task force number plus 50, or zero for none: ship 7 stores 57, and the
    // carrier list is expected to show 7.
    b[L::kShipTaskForce + s] = s % 7 == 0 ? static_cast<std::uint8_t>(50 + s) : 0;
  }
  constexpr std::uint8_t kOwners[] = {0, 1, 10, 11, 5};
  for (int base = 1; base <= 49; ++base) {
    put(b, L::kBaseName + 15 * base, "Base " + std::to_string(base));
    // Base 1 gets owner 0, base 5 gets owner 5, and base 6 starts the cycle again with 0.
    b[L::kBaseOwner + base] = kOwners[(base - 1) % 5];
  }
  for (int t = 1; t <= 99; ++t) put(b, L::kAircraftName + 14 * t, "Type " + std::to_string(t));
  for (int n = 1; n <= 249; ++n) {
    put(b, unitName(n), "Unit " + std::to_string(n));
    // Unit 98 gets type 99 and unit 99 gets type 1, so no unit is left with type 0, which has no
    // name here.
    b[L::kAirUnitAircraft + n] = static_cast<std::uint8_t>(n % 99 + 1);
  }
  return b;
}

// A row as texts placed at columns over spaces, trailing spaces cut.
std::string row(std::initializer_list<std::pair<int, std::string_view>> parts) {
  // Starts from a full blank screen row, so that a part can be put at a column without regard to
  // the gaps before it.
  std::string r(80, ' ');
  // The same number of characters is taken out as put in, which keeps later columns in place. The
  // parts are views, so strings built in the call need to live just until this copy is made.
  for (auto [col, s] : parts) r.replace(col, s.size(), s);
  // For a blank row the search gives npos, and npos + 1 wraps to 0, so the result is an empty
  // string.
  return r.substr(0, r.find_last_not_of(' ') + 1);
}

// The air unit editor over its own scratch file.
struct AgFile {
  explicit AgFile(Bytes bytes) : file(std::move(bytes)) {}
  ScratchFile file;
};
// AgFile has to come first among the bases: bases are constructed in the order they are declared,
// and ModuleRig's constructor already needs the path of the finished file. Destruction runs the
// other way, so the file outlives the module rig.
struct AgRig : AgFile, test::ModuleRig<editAirUnit> {
  explicit AgRig(Bytes bytes = scenario()) : AgFile(std::move(bytes)), ModuleRig(file.path()) {}
};

// The values given to unit 3 all differ from one another, so a field read from another field's
// table would show a wrong number.
TEST(AirUnitEditor, RecordScreen) {
  Bytes b = scenario();
  put(b, unitName(3), "Red Wing");
  b[L::kAirUnitAircraft + 3] = 5;
  b[L::kAirUnitBase + 3] = 7;
  b[L::kAirUnitExperience + 3] = 80;
  b[L::kAirUnitDamaged + 3] = 4;
  b[L::kAirUnitReady + 3] = 12;
  b[L::kAirUnitNationality + 3] = 2;
  AgRig rig(b);
  rig.kb().type("s").line("3");
  // The script holds no "q", so the editor was still waiting for a key when the keys ran out, and
  // its screen can be examined.
  EXPECT_FALSE(rig.run());
  const Screen& s = rig.screen;
  EXPECT_TRUE(textIs(s, 0, 0, "Varnock Air Unit Editor", 15));
  EXPECT_EQ(rowText(s, 1), "");
  EXPECT_TRUE(textIs(s, 2, 0, "Air Unit Number:", 11));
  EXPECT_TRUE(textIs(s, 2, 20, "     3", 15));
  struct Row {
    int row;
    std::string_view label;
    std::string shown;
  } rows[] = {
      {3, "(a)  Air Unit Name:", row({{0, "(a)  Air Unit Name:"}, {22, "Red Wing"}})},
      {4, "(b)  Aircraft Type", row({{0, "(b)  Aircraft Type"}, {20, "     5"}, {36, "Type 5"}})},
      {5, "(c)  Base", row({{0, "(c)  Base"}, {20, "     7"}, {30, "Base 7"}})},
      {6, "(d)  Experience", row({{0, "(d)  Experience"}, {20, "    80"}})},
      {7, "(e)  Damaged A/C", row({{0, "(e)  Damaged A/C"}, {20, "     4"}})},
      {8, "(f)  Ready A/C", row({{0, "(f)  Ready A/C"}, {20, "    12"}})},
      {9, "(g)  Nationality",
       row({{0, "(g)  Nationality"}, {20, "     2"}, {30, "Japanese Navy"}})},
  };
  for (const auto& r : rows) {
    EXPECT_TRUE(textIs(s, r.row, 0, r.label, 11)) << r.row;
    // Comparing the whole row also catches stray text after the value, which the check of the
    // label would miss.
    EXPECT_EQ(rowText(s, r.row), r.shown) << r.row;
    // The blank text of 56 spaces clears columns 20 to 75 in white.
    for (int c = 20; c < 76; ++c) ASSERT_EQ(colourAt(s, r.row, c), 15) << r.row << ':' << c;
    // The blank text starts at column 20 and 20 + 56 = 76, so this is the first column it does not
    // reach.
    EXPECT_EQ(colourAt(s, r.row, 76), 7) << r.row;
  }
  std::string_view commands[] = {
      "(n)  Next Unit",
      "(l)  Last Unit",
      "(s)  Select Air Unit by Number",
      "(u)  View Aircraft List",
      "(v)  View Air Unit Number List",
      "(q)  Quit",
  };
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(textIs(s, 15 + i, 0, commands[i], 14)) << i;
    EXPECT_EQ(rowText(s, 15 + i), commands[i]);
  }
  for (int r : {10, 11, 12, 13, 14, 21, 22, 23, 24}) EXPECT_EQ(rowText(s, r), "") << r;
}

// The base code's text on the record screen and in the air unit number list,
// where a carrier shows by its ship number.
TEST(AirUnitEditor, BaseCodeTexts) {
  // The codes stand on both sides of each change of meaning: 0 is no base, 1 to 49 are land bases,
  // 101 to 150 are ships. From 50 to 100 the text is empty, and from 151 up it is "Unavailable"
  // again. The field listed is the number in the list's column, which is the code less 100 for
  // ships, so 107 shows as 7, while 151 shows unchanged.
  struct Case {
    std::uint8_t code;
    std::string_view text;
    int listed;
  } cases[] = {
      {0, "Unavailable", 0},
      {1, "Base 1", 1},
      {7, "Base 7", 7},
      {49, "Base 49", 49},
      {50, "", 50},
      {77, "", 77},
      {100, "", 100},
      {101, "Ship 1", 1},
      {107, "Ship 7", 7},
      {149, "Ship 49", 49},
      {150, "Ship 50", 50},
      {151, "Unavailable", 151},
      {255, "Unavailable", 255},
  };
  for (const auto& c : cases) {
    Bytes b = scenario();
    b[L::kAirUnitBase + 1] = c.code;
    AgRig shown(b);
    EXPECT_FALSE(shown.run());
    // The record screen shows the raw code even for a carrier, so code 107 stands there as 107
    // beside "Ship 7".
    EXPECT_EQ(rowText(shown.screen, 5), row({{0, "(c)  Base"}, {20, num(c.code)}, {30, c.text}}))
        << int(c.code);

    // A second rig on the same bytes starts afresh on unit 1, so the list is checked apart from
    // the record screen.
    AgRig listed(b);
    listed.kb().type("v");
    EXPECT_FALSE(listed.run());
    EXPECT_EQ(rowText(listed.screen, 1),
              row({{0, "     1"}, {10, "Unit 1"}, {25, num(c.listed)}, {35, c.text}}))
        << int(c.code);
  }
}

// Stepping forward from unit 249 wraps to 1, but stepping back from 1 stays there. Selected
// numbers are brought into 1 to 249. The entry 2147483647 must give 249: cut to 16 bits before the
// limit it would be -1 and end up as 1. An entry that is not a number is asked for again, so "x"
// followed by "120" selects 120.
TEST(AirUnitEditor, PagingAndSelect) {
  struct Case {
    std::vector<std::string> batches;  // a batch ending in "\r" is an entry
    int shown;
  } cases[] = {
      {{}, 1},
      {{"n"}, 2},
      {{"l"}, 1},
      {{"nnnl"}, 3},
      {{"s", "249\r", "n"}, 1},
      {{"s", "249\r", "N"}, 1},
      {{"s", "248\r", "n"}, 249},
      {{"s", "0\r"}, 1},
      {{"s", "-7\r"}, 1},
      {{"s", "300\r"}, 249},
      {{"s", "2147483647\r"}, 249},
      {{"s", "x\r", "120\r"}, 120},
  };
  for (const auto& c : cases) {
    AgRig rig;
    for (const auto& batch : c.batches) rig.kb().type(batch);
    EXPECT_FALSE(rig.run());
    std::string n = std::to_string(c.shown);
    EXPECT_EQ(text(rig.screen, 2, 20, 6), num(c.shown)) << n;
    // Every field follows the unit: the name and the aircraft type's name.
    EXPECT_EQ(rowText(rig.screen, 3), row({{0, "(a)  Air Unit Name:"}, {22, "Unit " + n}})) << n;
    // The expected type comes from the fixture's rule: unit 249 leaves 51 when divided by 99 and
    // so has type 52.
    EXPECT_EQ(rowText(rig.screen, 4), row({{0, "(b)  Aircraft Type"},
                                           {20, num(c.shown % 99 + 1)},
                                           {36, "Type " + std::to_string(c.shown % 99 + 1)}}))
        << n;
  }
}

// From the record screen this prompt uses rows 23 and 24, one row lower than the field prompts.
TEST(AirUnitEditor, SelectPromptOnTheBottomRows) {
  AgRig rig;
  rig.kb().type("s");
  EXPECT_FALSE(rig.run());
  EXPECT_TRUE(textIs(rig.screen, 23, 0, "Enter Air Unit Number", 15));
  EXPECT_EQ(rowText(rig.screen, 23), "Enter Air Unit Number");
  EXPECT_EQ(rowText(rig.screen, 24), "?");
  EXPECT_EQ(rowText(rig.screen, 22), "");
}

// Each field asks on row 22 in white over the record screen, which stays as
// it was; the entry's "?" keeps the grey of the untouched row 23.
TEST(AirUnitEditor, FieldPrompts) {
  // The keys "c" and "g" are left out because they replace the record screen with screens of their
  // own. The capital F shows that a command works in either case.
  struct Case {
    char key;
    std::string_view prompt;
  } cases[] = {
      {'a', "Enter new air unit name"},
      {'b', "Enter Aircraft Type"},
      {'d', "Enter Experience"},
      {'e', "Enter Number of Damaged Aircraft"},
      {'F', "Enter Number of Ready Aircraft"},
  };
  // With no key typed the editor stops on the record screen of unit 1, which serves as the
  // reference for rows 0 to 21.
  AgRig plain;
  EXPECT_FALSE(plain.run());
  for (const auto& c : cases) {
    AgRig rig;
    rig.kb().type(std::string(1, c.key));
    EXPECT_FALSE(rig.run());
    const Screen& s = rig.screen;
    EXPECT_TRUE(textIs(s, 22, 0, c.prompt, 15)) << c.key;
    EXPECT_EQ(rowText(s, 22), c.prompt) << c.key;
    EXPECT_TRUE(textIs(s, 23, 0, "?", 7)) << c.key;
    EXPECT_EQ(rowText(s, 23), "?") << c.key;
    EXPECT_EQ(rowText(s, 24), "") << c.key;
    for (int r = 0; r < 22; ++r) {
      EXPECT_EQ(rowText(s, r), rowText(plain.screen, r)) << c.key << ' ' << r;
      for (int col = 0; col < 80; ++col)
        ASSERT_EQ(colourAt(s, r, col), colourAt(plain.screen, r, col)) << c.key << ' ' << r;
    }
  }
}

// Names that fill their slots run straight into the next record's bytes;
// every place that shows one cuts it at its slot's width.
TEST(AirUnitEditor, FullSlotNamesAreCutToTheirSlot) {
  // The length is given so that the zero belongs to the view. A name that ran over its slot would
  // then read "Fourteen CharsSpill" and stop there.
  const std::string_view spill("Spill\0", 6);
  Bytes b = scenario();
  // Exactly 14 characters, the aircraft slot's width. The base, ship and unit names below have 15,
  // the width of theirs, so none of them leaves room for a terminator.
  put(b, L::kAircraftName + 14 * 5, "Fourteen Chars");
  put(b, L::kAircraftName + 14 * 6, spill);
  put(b, L::kBaseName + 15 * 7, "Fifteen Chars B");
  put(b, L::kBaseName + 15 * 8, spill);
  put(b, L::kShipName + 15 * 3, "Fifteen Chars S");
  put(b, L::kShipName + 15 * 4, spill);
  put(b, unitName(1), "Fifteen Chars U");
  // This also renames unit 2, which is why its row in the list below reads "Spill".
  put(b, unitName(2), spill);
  b[L::kAirUnitAircraft + 1] = 5;
  b[L::kAirUnitBase + 1] = 7;
  // Code 103 puts unit 2 on ship 3, so the unit list has to cut a ship's name as well as a base's.
  b[L::kAirUnitBase + 2] = 103;
  {
    AgRig rig(b);
    EXPECT_FALSE(rig.run());
    EXPECT_EQ(rowText(rig.screen, 3), row({{0, "(a)  Air Unit Name:"}, {22, "Fifteen Chars U"}}));
    EXPECT_EQ(rowText(rig.screen, 4),
              row({{0, "(b)  Aircraft Type"}, {20, "     5"}, {36, "Fourteen Chars"}}));
    EXPECT_EQ(rowText(rig.screen, 5),
              row({{0, "(c)  Base"}, {20, "     7"}, {30, "Fifteen Chars B"}}));
  }
  {
    AgRig rig(b);
    rig.kb().type("v");
    EXPECT_FALSE(rig.run());
    EXPECT_EQ(
        rowText(rig.screen, 1),
        row({{0, "     1"}, {10, "Fifteen Chars U"}, {25, "     7"}, {35, "Fifteen Chars B"}}));
    EXPECT_EQ(rowText(rig.screen, 2),
              row({{0, "     2"}, {10, "Spill"}, {25, "     3"}, {35, "Fifteen Chars S"}}));
  }
  {
    AgRig rig(b);
    // Ship 3 is on row 4 because the first page starts on row 2. Its name fills columns 15 to 29,
    // so "TF" at column 30 follows without a gap.
    rig.kb().type("ca");
    EXPECT_FALSE(rig.run());
    EXPECT_EQ(
        rowText(rig.screen, 4),
        row({{0, "     3"}, {10, "CVE"}, {15, "Fifteen Chars S"}, {30, "TF"}, {32, "     0"}}));
  }
  {
    AgRig rig(b);
    // Base 7 is on row 8, again counted from row 2.
    rig.kb().type("cb");
    EXPECT_FALSE(rig.run());
    EXPECT_EQ(rowText(rig.screen, 8), row({{0, "     7"}, {10, "Fifteen Chars B"}}));
  }
}

TEST(AirUnitEditor, QuitClosesItsHandle) {
  ScratchFile f(scenario());
  // Counted once the scratch file exists, so whatever that keeps open is in both counts and a
  // difference can come from the editor alone.
  const int open = test::openFileCount();
  test::Rig rig;
  rig.keyboard.type("q");
  EXPECT_TRUE(test::runsToEnd([&] { editAirUnit(rig.hw, f.path()); }));
  EXPECT_EQ(test::openFileCount(), open);
}

// Entries outside a field's range are moved to its nearer end: 1 to 99 for the aircraft type, 1 to
// 120 for experience, 0 to 250 for the two aircraft counts and 1 to 12 for nationality. A lone "-"
// counts as 0. The expected change covers the whole file, so a write to a neighbouring field or
// unit fails the test too.
TEST(AirUnitEditor, FieldEntriesWriteOneFieldWithItsLimits) {
  // Built with a length because a plain "\0" literal would turn into an empty view, and the
  // expected write would vanish.
  const std::string_view zero("\0", 1);
  auto name = [](std::string_view n) { return row({{0, "(a)  Air Unit Name:"}, {22, n}}); };
  auto type = [](int t) {
    return row({{0, "(b)  Aircraft Type"}, {20, num(t)}, {36, "Type " + std::to_string(t)}});
  };
  auto plain = [](std::string_view label, int v) { return row({{0, label}, {20, num(v)}}); };
  auto nation = [](int v, std::string_view t) {
    return row({{0, "(g)  Nationality"}, {20, num(v)}, {30, t}});
  };
  // The bytes in stored are laid over the old file at offset, and shown is the full text of the
  // given row afterwards. The hexadecimal values are the limited numbers: "300" becomes 250, which
  // is fa, and "121" becomes 120, which is 78.
  struct Case {
    char key;
    std::string_view entry;
    std::uint32_t offset;
    std::string_view stored;
    int row;
    std::string shown;
  } cases[] = {
      // A name of 15 characters or more fills the slot without a terminator.
      {'a', "Twenty Characters Ab", unitName(5), "Twenty Characte", 3, name("Twenty Characte")},
      {'a', "Fifteen Chars 1", unitName(5), "Fifteen Chars 1", 3, name("Fifteen Chars 1")},
      {'a', "Fourteen Chars", unitName(5), std::string_view("Fourteen Chars\0", 15), 3,
       name("Fourteen Chars")},
      {'a', "", unitName(5), zero, 3, name("")},
      {'b', "0", L::kAirUnitAircraft + 5, "\x01", 4, type(1)},
      {'b', "100", L::kAirUnitAircraft + 5, "\x63", 4, type(99)},
      {'b', "42", L::kAirUnitAircraft + 5, "\x2a", 4, type(42)},
      {'d', "121", L::kAirUnitExperience + 5, "\x78", 6, plain("(d)  Experience", 120)},
      {'d', "0", L::kAirUnitExperience + 5, "\x01", 6, plain("(d)  Experience", 1)},
      {'d', "77", L::kAirUnitExperience + 5, "\x4d", 6, plain("(d)  Experience", 77)},
      {'e', "-5", L::kAirUnitDamaged + 5, zero, 7, plain("(e)  Damaged A/C", 0)},
      {'e', "0", L::kAirUnitDamaged + 5, zero, 7, plain("(e)  Damaged A/C", 0)},
      {'e', "1", L::kAirUnitDamaged + 5, "\x01", 7, plain("(e)  Damaged A/C", 1)},
      {'e', "300", L::kAirUnitDamaged + 5, "\xfa", 7, plain("(e)  Damaged A/C", 250)},
      {'f', "-", L::kAirUnitReady + 5, zero, 8, plain("(f)  Ready A/C", 0)},
      {'f', "251", L::kAirUnitReady + 5, "\xfa", 8, plain("(f)  Ready A/C", 250)},
      {'F', "250", L::kAirUnitReady + 5, "\xfa", 8, plain("(f)  Ready A/C", 250)},
      {'g', "13", L::kAirUnitNationality + 5, "\x0c", 9, nation(12, "US Navy")},
      {'g', "0", L::kAirUnitNationality + 5, "\x01", 9, nation(1, "Japanese Army")},
      {'g', "7", L::kAirUnitNationality + 5, "\x07", 9, nation(7, "Australian")},
  };
  for (const auto& c : cases) {
    Bytes b = scenario();
    // A longer old name shows how much an entry overwrites: the empty name changes just the first
    // byte and leaves "ld Name Here" in the slot.
    put(b, unitName(5), "Old Name Here");
    // A name written past its 15 bytes would damage this one and appear among the changes.
    put(b, unitName(6), "Next Unit Name");
    // These fields start at 9 because a zero written over a zero is no change, and the cases that
    // store 0 would pass even if nothing was written.
    for (std::uint32_t at :
         {L::kAirUnitExperience, L::kAirUnitDamaged, L::kAirUnitReady, L::kAirUnitNationality})
      b[at + 5] = 9;
    AgRig rig(b);
    // Unit 5 is chosen first so that the offset has to follow the current unit. The closing "q"
    // makes run return true.
    rig.kb().type("s").line("5").type(std::string(1, c.key)).line(c.entry).type("q");
    auto before = rig.file.bytes();
    EXPECT_TRUE(rig.run());
    Bytes expected = before;
    // Lays the expected bytes over a copy of the old file, and the two sets of differences are
    // then compared.
    put(expected, c.offset, c.stored);
    auto after = rig.file.bytes();
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(test::changes(before, after), test::changes(before, expected))
        << c.key << ' ' << c.entry;
    EXPECT_EQ(rowText(rig.screen, c.row), c.shown) << c.key << ' ' << c.entry;
    // An edit must leave the editor on the same unit.
    EXPECT_EQ(text(rig.screen, 2, 20, 6), "     5");
  }
}

TEST(AirUnitEditor, NationalityScreen) {
  AgRig rig;
  rig.kb().type("g");
  EXPECT_FALSE(rig.run());
  const Screen& s = rig.screen;
  // The number before a name is the code that is stored: entering 7 stores 7, which the record
  // screen shows as "Australian".
  std::string_view lines[] = {
      "1 - Japanese Army", "2 - Japanese Navy", "3 - Phillipine",       "4 - Chinese",
      "5 - Dutch",         "6 - Indian",        "7 - Australian",       "8 - New Zealand",
      "9 - British",       "10 - US Army",      "11 - US Marine Corps", "12 - US Navy",
  };
  // The record screen's title is gone from row 0, so this list stands on a cleared screen and not
  // over the record.
  EXPECT_EQ(rowText(s, 0), "");
  for (int i = 0; i < 12; ++i) {
    EXPECT_TRUE(textIs(s, 1 + i, 0, lines[i], 15)) << i;
    EXPECT_EQ(rowText(s, 1 + i), lines[i]);
  }
  for (int r = 13; r < 22; ++r) EXPECT_EQ(rowText(s, r), "") << r;
  EXPECT_TRUE(textIs(s, 22, 0, "Enter New Nationality", 15));
  EXPECT_EQ(rowText(s, 23), "?");
}

TEST(AirUnitEditor, BaseTypeMenu) {
  Bytes b = scenario();
  // A carrier code, so that "Make Unavailable" has something to change to zero.
  b[L::kAirUnitBase + 1] = 107;
  {
    AgRig rig(b);
    rig.kb().type("c");
    EXPECT_FALSE(rig.run());
    EXPECT_TRUE(textIs(rig.screen, 0, 0,
                       "Select Base Type:  (a) Carrier  (b) Land Base  (c) Make Unavailable", 15));
    // Trailing blanks are not counted, so a length of 67 means that nothing follows the menu's
    // last word.
    EXPECT_EQ(rowText(rig.screen, 0).size(), 67u);
    for (int r = 1; r < 25; ++r) EXPECT_EQ(rowText(rig.screen, r), "") << r;
  }
  {
    // Keys other than a, b and c, "q" among them, do not leave the menu;
    // "c" then stores a zero byte at once.
    AgRig rig(b);
    // The first "c" opens the menu, the five characters after it are ignored there, and the
    // capital C makes the choice.
    rig.kb().type("cqdz1 C");
    auto before = rig.file.bytes();
    // False although the script holds a "q": the menu took that key, so the editor did not quit.
    EXPECT_FALSE(rig.run());
    EXPECT_EQ(test::changes(before, rig.file.bytes()),
              (std::map<std::uint32_t, std::uint8_t>{{L::kAirUnitBase + 1, 0}}));
    EXPECT_EQ(rig.file.bytes().size(), before.size());
    EXPECT_TRUE(textIs(rig.screen, 0, 0, "Varnock Air Unit Editor", 15));
    EXPECT_EQ(rowText(rig.screen, 5), row({{0, "(c)  Base"}, {20, "     0"}, {30, "Unavailable"}}));
  }
}

// A carrier or land base list page: its entries from `firstRow`, then the
// page prompt.
void expectPickPage(const Screen& s, int firstRow, int from, int to,
                    const std::function<void(int n, int row)>& entry) {
  for (int r = 0; r < firstRow; ++r) EXPECT_EQ(rowText(s, r), "") << r;
  // On the first page number 1 stands on row 2, while on the second number 21 stands on row 1.
  for (int n = from; n <= to; ++n) entry(n, firstRow + n - from);
  int promptRow = firstRow + to - from + 1;
  EXPECT_TRUE(
      textIs(s, promptRow, 0, "Press (s) to select a unit or any other key to continue", 14));
  // 55 is the length of the prompt, so the row holds nothing else.
  EXPECT_EQ(rowText(s, promptRow).size(), 55u);
  for (int r = promptRow + 1; r < 25; ++r) EXPECT_EQ(rowText(s, r), "") << r;
}

TEST(AirUnitEditor, CarrierListPages) {
  auto entry = [](const Screen& s) {
    return [&s](int n, int r) {
      // The file holds n + 50 for these ships: ship 14 stores 64 and must be shown with task force
      // 14.
      std::string tf = num(n % 7 == 0 ? n : 0);
      std::string name = "Ship " + std::to_string(n);
      EXPECT_EQ(
          rowText(s, r),
          row({{0, num(n)}, {10, kTypes[(n - 1) % 19 + 1]}, {15, name}, {30, "TF"}, {32, tf}}))
          << n;
      // Japanese services (nationality 2 or less, 0 included) in yellow.
      int colour = shipNationality(n) <= 2 ? 14 : 9;
      // Columns 5 and 37 hold the last digits of the two numbers and column 15 the first letter of
      // the name, so the colour is read where something is written.
      EXPECT_EQ(colourAt(s, r, 5), colour) << n;
      EXPECT_EQ(colourAt(s, r, 15), colour) << n;
      EXPECT_EQ(colourAt(s, r, 37), colour) << n;
    };
  };
  // Pages take 20, 20 and 9 entries. The scenario has a ship 50, but the list ends at 49, the
  // highest number that the selection accepts.
  struct Page {
    std::string keys;
    int firstRow, from, to;
  } pages[] = {{"ca", 2, 1, 20}, {"cax", 1, 21, 40}, {"caxx", 1, 41, 49}};
  for (const auto& p : pages) {
    AgRig rig;
    rig.kb().type(p.keys);
    EXPECT_FALSE(rig.run());
    expectPickPage(rig.screen, p.firstRow, p.from, p.to, entry(rig.screen));
  }
  // Dismissing the last page (a space is no key there) goes back to the record screen, nothing
  // written.
  AgRig rig;
  // The first two "x" keys lead to the third page, the space is ignored and the last "x" dismisses
  // the page.
  rig.kb().type("caxx x");
  auto before = rig.file.bytes();
  EXPECT_FALSE(rig.run());
  EXPECT_EQ(rig.file.bytes(), before);
  EXPECT_TRUE(textIs(rig.screen, 0, 0, "Varnock Air Unit Editor", 15));
  EXPECT_EQ(text(rig.screen, 2, 20, 6), "     1");
}

TEST(AirUnitEditor, LandBaseListPages) {
  auto entry = [](const Screen& s) {
    return [&s](int n, int r) {
      EXPECT_EQ(rowText(s, r), row({{0, num(n)}, {10, "Base " + std::to_string(n)}})) << n;
      // Owners cycle 0, 1, 10, 11, 5: red, blue, red, blue, cyan.
      constexpr int kColours[] = {12, 9, 12, 9, 11};
      int colour = kColours[(n - 1) % 5];
      // The colour depends on the owner and not on the row: base 21 opens the second page in red
      // because it has owner 0 like base 1.
      EXPECT_EQ(colourAt(s, r, 5), colour) << n;
      EXPECT_EQ(colourAt(s, r, 10), colour) << n;
    };
  };
  // The "~" in the last script shows that turning the page is not tied to one key.
  struct Page {
    std::string keys;
    int firstRow, from, to;
  } pages[] = {{"cb", 2, 1, 20}, {"cbx", 1, 21, 40}, {"cbx~", 1, 41, 49}};
  for (const auto& p : pages) {
    AgRig rig;
    rig.kb().type(p.keys);
    EXPECT_FALSE(rig.run());
    expectPickPage(rig.screen, p.firstRow, p.from, p.to, entry(rig.screen));
  }
}

TEST(AirUnitEditor, CarrierNumberPromptScrollsFromTheBottomRow) {
  AgRig rig;
  rig.kb().type("cas");
  EXPECT_FALSE(rig.run());
  const Screen& s = rig.screen;
  // Everything moved up one row: ship 1 from row 2 to row 1, the page
  // prompt from row 22 to 21, the blank text below it to row 22.
  EXPECT_EQ(text(s, 1, 0, 6), "     1");
  EXPECT_EQ(text(s, 20, 0, 6), "    20");
  EXPECT_EQ(rowText(s, 21), "Press (s) to select a unit or any other key to continue");
  // Blank cells have no text to compare, so their colour is what shows that the blank text was
  // written here.
  EXPECT_TRUE(textIs(s, 22, 0, std::string(56, ' '), 14));
  // This prompt has the list's colour 14, whereas the prompts over the record screen are in 15.
  EXPECT_TRUE(textIs(s, 23, 0, "Enter New CV Number", 14));
  EXPECT_EQ(rowText(s, 23), "Enter New CV Number");
  EXPECT_EQ(rowText(s, 24), "?");
}

// Numbers 1 to 49 are stored with 100 added, whichever page is showing: "45" is accepted on the
// first page. Other numbers are refused without a write. That includes 107, since the entry is a
// ship number and not a base code.
TEST(AirUnitEditor, CarrierSelection) {
  struct Case {
    std::string keys;  // through the base type menu to "s"
    std::string_view number;
    int stored;  // -1: the base code stays 12
  } cases[] = {
      {"cas", "7", 107},  {"cas", "1", 101},    {"caxs", "30", 130}, {"caxxs", "49", 149},
      {"CAS", "45", 145}, {"cas", "0", -1},     {"cas", "50", -1},   {"cas", "-7", -1},
      {"cas", "150", -1}, {"caxxs", "107", -1},
  };
  for (const auto& c : cases) {
    Bytes b = scenario();
    // A land base code, so a refused number can be told from a stored zero as well as from a
    // carrier.
    b[L::kAirUnitBase + 1] = 12;
    AgRig rig(b);
    rig.kb().type(c.keys).line(c.number).type("q");
    auto before = rig.file.bytes();
    EXPECT_TRUE(rig.run());
    auto after = rig.file.bytes();
    EXPECT_EQ(after.size(), before.size());
    std::map<std::uint32_t, std::uint8_t> expected;
    // For a refused number the map stays empty, which demands an untouched file.
    if (c.stored >= 0) expected[L::kAirUnitBase + 1] = static_cast<std::uint8_t>(c.stored);
    EXPECT_EQ(test::changes(before, after), expected) << c.keys << ' ' << c.number;
    int code = c.stored >= 0 ? c.stored : 12;
    std::string name = c.stored >= 0 ? "Ship " + std::to_string(code - 100) : "Base 12";
    EXPECT_EQ(rowText(rig.screen, 5), row({{0, "(c)  Base"}, {20, num(code)}, {30, name}}))
        << c.number;
  }
}

TEST(AirUnitEditor, ChosenCarrierInTheUnitList) {
  AgRig rig;
  // The path from choice to display on a unit other than the first: 7 is entered, 107 is stored
  // for unit 2, and the list turns it back into 7.
  rig.kb().type("s").line("2").type("cas").line("7").type("v");
  EXPECT_FALSE(rig.run());
  EXPECT_EQ(rig.file.bytes()[L::kAirUnitBase + 2], 107);
  EXPECT_EQ(rowText(rig.screen, 2),
            row({{0, "     2"}, {10, "Unit 2"}, {25, "     7"}, {35, "Ship 7"}}));
}

// Unlike a refused carrier number, which keeps the old base, a land base number outside 1 to 49
// stores 0 and makes the unit unavailable.
TEST(AirUnitEditor, LandBaseSelection) {
  struct Case {
    std::string keys;
    std::string_view number;
    int stored;
    std::string_view shown;
  } cases[] = {
      {"cbs", "12", 12, "Base 12"},   {"cbs", "1", 1, "Base 1"},
      {"cbxxs", "49", 49, "Base 49"}, {"cbs", "50", 0, "Unavailable"},
      {"cbs", "0", 0, "Unavailable"}, {"cbxs", "-3", 0, "Unavailable"},
  };
  for (const auto& c : cases) {
    Bytes b = scenario();
    // Starting from a carrier code makes each stored value a visible change, the zeros included.
    b[L::kAirUnitBase + 1] = 107;
    AgRig rig(b);
    rig.kb().type(c.keys).line(c.number).type("q");
    auto before = rig.file.bytes();
    EXPECT_TRUE(rig.run());
    auto after = rig.file.bytes();
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(test::changes(before, after),
              (std::map<std::uint32_t, std::uint8_t>{
                  {L::kAirUnitBase + 1, static_cast<std::uint8_t>(c.stored)}}))
        << c.number;
    EXPECT_EQ(rowText(rig.screen, 5), row({{0, "(c)  Base"}, {20, num(c.stored)}, {30, c.shown}}))
        << c.number;
  }
}

TEST(AirUnitEditor, AircraftList) {
  auto expectPage = [](const Screen& s, int from, int to) {
    EXPECT_EQ(rowText(s, 0), "");
    for (int t = from; t <= to; ++t) {
      int r = t - from + 1;
      EXPECT_TRUE(textIs(s, r, 0, num(t), 11)) << t;
      EXPECT_TRUE(textIs(s, r, 10, "Type " + std::to_string(t), 11)) << t;
      EXPECT_EQ(rowText(s, r), row({{0, num(t)}, {10, "Type " + std::to_string(t)}}));
    }
    // A full page of 22 lines has its prompt on row 23. The last one, 89 to 99, has 11 lines and
    // its prompt on row 12.
    int promptRow = to - from + 2;
    EXPECT_TRUE(textIs(s, promptRow, 0, "Press (q) to quit or any other key to continue", 14));
    EXPECT_EQ(rowText(s, promptRow).size(), 46u);
    for (int r = promptRow + 1; r < 25; ++r) EXPECT_EQ(rowText(s, r), "") << r;
  };
  {
    AgRig rig;
    rig.kb().type("u");
    EXPECT_FALSE(rig.run());
    expectPage(rig.screen, 1, 22);
  }
  {
    AgRig rig;
    // Four keys lead from the first page to the fifth, which starts at 4 * 22 + 1 = 89.
    rig.kb().type("uxxxx");
    EXPECT_FALSE(rig.run());
    expectPage(rig.screen, 89, 99);
  }
  // A 14-character name is shown whole, cut at the slot's width.
  {
    Bytes b = scenario();
    put(b, L::kAircraftName + 14 * 3, "Fourteen Chars");
    // Overwrites the start of "Type 4", so a name running on from slot 3 would show "Next" behind
    // it.
    put(b, L::kAircraftName + 14 * 4, "Next");
    AgRig rig(b);
    rig.kb().type("u");
    EXPECT_FALSE(rig.run());
    EXPECT_EQ(rowText(rig.screen, 3), row({{0, "     3"}, {10, "Fourteen Chars"}}));
  }
  // "q" at once, or running to the end: the same unit's record screen.
  for (std::string keys : {"uq", "uxxq", "uxxxxx", "uU\x7fXxZ"}) {
    AgRig rig;
    // Unit 4 is selected first so that coming back to the same unit differs from falling back to
    // unit 1. The script without a "q" spends five keys, one for each page.
    rig.kb().type("s").line("4").type(keys);
    auto before = rig.file.bytes();
    EXPECT_FALSE(rig.run());
    EXPECT_EQ(rig.file.bytes(), before);
    EXPECT_TRUE(textIs(rig.screen, 0, 0, "Varnock Air Unit Editor", 15)) << keys;
    EXPECT_EQ(text(rig.screen, 2, 20, 6), "     4") << keys;
  }
}

TEST(AirUnitEditor, UnitListPages) {
  auto expectPage = [](const Screen& s, int from, int to) {
    EXPECT_EQ(rowText(s, 0), "");
    for (int n = from; n <= to; ++n) {
      int r = n - from + 1;
      // Odd units are white and even ones are in 11.
      int colour = n % 2 == 1 ? 15 : 11;
      EXPECT_EQ(rowText(s, r), row({{0, num(n)},
                                    {10, "Unit " + std::to_string(n)},
                                    {25, "     0"},
                                    {35, "Unavailable"}}))
          << n;
      EXPECT_TRUE(textIs(s, r, 0, num(n), colour)) << n;
      EXPECT_TRUE(textIs(s, r, 35, "Unavailable", colour)) << n;
    }
    int promptRow = to - from + 2;
    EXPECT_TRUE(
        textIs(s, promptRow, 0, "Press (s) to select a unit or any other key to continue", 14));
    for (int r = promptRow + 1; r < 25; ++r) EXPECT_EQ(rowText(s, r), "") << r;
  };
  {
    AgRig rig;
    rig.kb().type("v");
    EXPECT_FALSE(rig.run());
    expectPage(rig.screen, 1, 22);
  }
  {
    AgRig rig;
    // Eleven pages of 22 cover units 1 to 242, so the twelfth starts at 243 and holds the last 7.
    rig.kb().type("v" + std::string(11, 'x'));
    EXPECT_FALSE(rig.run());
    expectPage(rig.screen, 243, 249);
  }
}

// Paging past the twelfth page moves the editor to unit 1 even though unit 9 was current, whereas
// the aircraft list comes back to the same unit. A number selected from the list gets the same
// limits as on the record screen: 0 gives 1 and 400 gives 249.
TEST(AirUnitEditor, UnitListEndsOnUnitOneOrSelects) {
  struct Case {
    std::vector<std::string> batches;
    int shown;
  } cases[] = {
      {{"s", "9\r", "v" + std::string(12, 'x')}, 1},
      {{"s", "9\r", "v" + std::string(11, 'x') + "S", "17\r"}, 17},
      {{"s", "9\r", "vs", "0\r"}, 1},
      {{"s", "9\r", "vxs", "400\r"}, 249},
  };
  for (const auto& c : cases) {
    AgRig rig;
    for (const auto& batch : c.batches) rig.kb().type(batch);
    auto before = rig.file.bytes();
    EXPECT_FALSE(rig.run());
    EXPECT_EQ(rig.file.bytes(), before);
    EXPECT_TRUE(textIs(rig.screen, 0, 0, "Varnock Air Unit Editor", 15));
    EXPECT_EQ(text(rig.screen, 2, 20, 6), num(c.shown)) << c.shown;
    // The padding makes the comparison cover 8 columns, so "Unit 1" does not pass where "Unit 17"
    // is shown.
    EXPECT_EQ(text(rig.screen, 3, 22, 8), ("Unit " + std::to_string(c.shown) + "   ").substr(0, 8));
  }
  // The select prompt stands on row 23 over the list, the blank text below
  // the page prompt.
  // The blank text on row 24 scrolled the page up one row.
  AgRig rig;
  rig.kb().type("vs");
  EXPECT_FALSE(rig.run());
  // Unit 1 was on row 1 before the scroll and unit 22 on row 22.
  EXPECT_EQ(text(rig.screen, 0, 0, 16), "     1    Unit 1");
  EXPECT_EQ(text(rig.screen, 21, 0, 17), "    22    Unit 22");
  EXPECT_EQ(rowText(rig.screen, 22), "Press (s) to select a unit or any other key to continue");
  EXPECT_EQ(rowText(rig.screen, 23), "Enter Air Unit Number");
  EXPECT_EQ(rowText(rig.screen, 24), "?");
}

// The file ends before the unit's fields, and what lies past its end must read as zero. A zero
// shows no name for the aircraft type and no text for the nationality, but "Unavailable" for the
// base.
TEST(AirUnitEditor, ShortFileShowsZerosAndEmptyNames) {
  // The filler is the letter "A", so a field taken from these bytes would show 65 or a run of
  // letters instead of 0 and an empty name.
  AgRig rig(Bytes(100, 0x41));
  rig.kb().type("nq");
  EXPECT_TRUE(rig.run());
  EXPECT_EQ(rowText(rig.screen, 3), "(a)  Air Unit Name:");
  EXPECT_EQ(rowText(rig.screen, 4), row({{0, "(b)  Aircraft Type"}, {20, "     0"}}));
  EXPECT_EQ(rowText(rig.screen, 5), row({{0, "(c)  Base"}, {20, "     0"}, {30, "Unavailable"}}));
  EXPECT_EQ(rowText(rig.screen, 9), row({{0, "(g)  Nationality"}, {20, "     0"}}));
  // Browsing must neither lengthen the file nor change it.
  EXPECT_EQ(rig.file.bytes(), Bytes(100, 0x41));
}

}  // namespace
}  // namespace morlit
