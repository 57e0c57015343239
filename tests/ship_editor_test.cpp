/*
 * Drives the ship editor with scripted keys against a scratch scenario file, then compares both
 * the screen and the file's bytes with what the keys should have caused. A test pokes the bytes it
 * needs, starts a ShipRig on the file, queues its keys and runs the editor until it quits or the
 * script runs out, which leaves the last screen standing for inspection. The editor starts on ship
 * 1, so tests that need another ship select it first with "s". Covered are the record screen, the
 * entry of each field, the movement between ships, and the two paged lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "editors/editors.h"
#include "editors/main_unit.h"
#include "scenario/layout.h"
#include "support.h"

namespace morlit {
namespace {

using namespace layout;
using test::Rig;
using test::rowText;
using test::ScratchFile;
using test::ScriptedKeyboard;
using test::textIs;

// Binds the common unit rig to editShip and to one scratch file. The accessor names Rig::screen in
// full because its own name hides the inherited member.
struct ShipRig : test::UnitRig {
  explicit ShipRig(const ScratchFile& file) : UnitRig(file.path()) {}
  bool run() { return UnitRig::run(editShip); }
  const Screen& screen() const { return Rig::screen; }
};

// A row as rowText gives it, from texts placed at their columns.
std::string cols(std::initializer_list<std::pair<std::size_t, std::string_view>> parts) {
  // Each text starts at its own column: resize pads the row with blanks up to there, but cuts it
  // if the text before ran further. The parts must therefore come in ascending columns without
  // overlap; {0, "    17"} and {22, "Yamato"} leave 16 blanks between them.
  std::string row;
  for (auto [col, text] : parts) {
    row.resize(col, ' ');
    row += text;
  }
  // For a row of nothing but blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the
  // result is an empty string.
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

using test::bytesOf;
using test::withNul;

// Ship numbers start at 1, but slot 0 exists in the table, so the number is multiplied as it is,
// without subtracting one.
std::uint32_t shipNameAt(int n) {
  return kShipName + static_cast<std::uint32_t>(n) * kShipNameWidth;
}
std::uint32_t classNameAt(int n) {
  return kClassName + static_cast<std::uint32_t>(n) * kClassNameWidth;
}

// Ship 17 with every field set, in class 3; ship 18 with a name filling its
// slot and ship 19's name right behind it.
ScratchFile ship17Fixture() {
  ScratchFile f(test::emptyScenario());
  f.poke(shipNameAt(17), withNul("Yamato"));
  // Leftover letters behind the terminator: "Yamato" takes 6 bytes and its zero the seventh, so
  // these start at offset 7. They must not appear on the screen.
  f.pokeText(shipNameAt(17) + 7, "XYZ");
  f.poke(kShipClass + 17, {3});
  f.poke(kShipDamage + 17, {12});
  // Task force bytes are stored 50 above the number shown, so this one appears as 100.
  f.poke(kShipTaskForce + 17, {150});
  f.poke(kShipNationality + 17, {2});
  f.poke(kShipFuel + 17, {200});
  f.poke(kShipAmmunition + 17, {29});
  f.poke(kShipAvailable + 17, {13});
  f.poke(kShipFireLevel + 17, {0});
  f.poke(kShipCargo + 17, {7});
  // Written without a terminator. A reader that did not stop after 15 characters would run on into
  // the next ship's "Shinano".
  f.pokeText(shipNameAt(18), "Musashi Kai Ni!");
  f.poke(shipNameAt(19), withNul("Shinano"));
  f.poke(kShipNationality + 18, {12});
  f.poke(kClassType + 3, {4});
  f.poke(classNameAt(3), withNul("Yamato Class"));
  return f;
}

// The script ends after the selection, so the screen holds ship 17's record as the editor waits
// for its next command. All 25 rows are compared, which also catches text left behind where
// nothing should be.
TEST(ShipEditor, RecordScreenShowsTheFileWithItsColours) {
  ScratchFile file = ship17Fixture();
  ShipRig r(file);
  r.kb().type("s").line("17");
  EXPECT_FALSE(r.run());
  const Screen& s = r.screen();
  const std::string expected[25] = {
      "Varnock Ship Editor",
      "",
      cols({{0, "Ship Number:"}, {20, "    17"}}),
      cols({{0, "(a)  Ship Name:"}, {22, "Yamato"}}),
      cols({{0, "(b)  Class"}, {20, "     3"}, {36, "BB"}, {46, "Yamato Class"}}),
      cols({{0, "(c)  Damage"}, {20, "    12"}}),
      cols({{0, "(d)  Task Force"}, {20, "   100"}, {30, "Allied TF"}}),
      cols({{0, "(e)  Nationality"}, {20, "     2"}, {30, "Japanese Navy"}}),
      cols({{0, "(f)  Fuel"}, {20, "   200"}}),
      cols({{0, "(g)  Ammunition"}, {20, "    29"}}),
      cols({{0, "(h)  Available"}, {20, "    13"}, {30, "     2"}, {38, "/"}, {41, "1943"}}),
      cols({{0, "(i)  Fire Level"}, {20, "     0"}}),
      cols({{0, "(j)  Cargo"}, {20, "     7"}}),
      "",
      "",
      "(n)  Next Ship",
      "(l)  Last Ship",
      "(s)  Select Ship by Number",
      "(v)  View Ship Number List",
      "(w)  View Ship Class List",
      "(z)  Unassign all ships from task forces",
      "(q)  Quit",
      "",
      "",
      "",
  };
  for (int row = 0; row < 25; ++row) EXPECT_EQ(rowText(s, row), expected[row]) << "row " << row;

  EXPECT_TRUE(textIs(s, 0, 0, "Varnock Ship Editor", 15));
  EXPECT_TRUE(textIs(s, 2, 0, "Ship Number:", 11));
  EXPECT_TRUE(textIs(s, 3, 0, "(a)  Ship Name:", 11));
  EXPECT_TRUE(textIs(s, 12, 0, "(j)  Cargo", 11));
  EXPECT_TRUE(textIs(s, 15, 0, "(n)  Next Ship", 14));
  EXPECT_TRUE(textIs(s, 21, 0, "(q)  Quit", 14));
  EXPECT_TRUE(textIs(s, 3, 22, "Yamato", 15));
  EXPECT_TRUE(textIs(s, 4, 36, "BB", 15));
  EXPECT_TRUE(textIs(s, 4, 46, "Yamato Class", 15));
  EXPECT_TRUE(textIs(s, 6, 20, "   100", 15));
  EXPECT_TRUE(textIs(s, 6, 30, "Allied TF", 15));
  EXPECT_TRUE(textIs(s, 10, 30, "     2  /  1943", 15));
  // The value area of the ten field rows is coloured through column 72, even where it holds only
  // blanks, and column 73 keeps the screen's colour 7.
  for (int row = 3; row <= 12; ++row) {
    EXPECT_EQ(test::colourAt(s, row, 72), 15) << "row " << row;
    EXPECT_EQ(test::colourAt(s, row, 73), 7) << "row " << row;
  }
  EXPECT_EQ(r.unit.con.colour(), 15);
}

TEST(ShipEditor, FullNameSlotShowsItsFifteenCharacters) {
  ScratchFile file = ship17Fixture();
  ShipRig r(file);
  r.kb().type("s").line("18");
  EXPECT_FALSE(r.run());
  EXPECT_EQ(rowText(r.screen(), 3), cols({{0, "(a)  Ship Name:"}, {22, "Musashi Kai Ni!"}}));
  // Class 0 has no type and no name here.
  EXPECT_EQ(rowText(r.screen(), 4), cols({{0, "(b)  Class"}, {20, "     0"}}));
  EXPECT_EQ(rowText(r.screen(), 7),
            cols({{0, "(e)  Nationality"}, {20, "    12"}, {30, "US Navy"}}));
}

// A task force byte up to 50 shows as 0 and Unassigned. Above that 50 is taken off: 51 to 100 give
// Axis numbers 1 to 50, 101 to 150 give Allied numbers 51 to 100, and from 151 on the text is
// Unavailable. Nationality codes outside 1 to 12 show the number without a name.
TEST(ShipEditor, TaskForceNationalityAndAvailabilityTexts) {
  struct Case {
    // Availability counts months from January 1942: the month is the value modulo 12 plus 1, and
    // the year is 1942 plus the value divided by 12. So 13 gives 2 / 1943. The year stops at 1950
    // while the months go on turning: 130 would reach 1952 but shows 11 / 1950. The value 222
    // alone reads Sunk; 221 and 255 are dates again.
    std::uint8_t taskForce, nationality, available;
    std::string tfRow, natRow, availRow;
  } cases[] = {
      {0, 0, 0, "     0    Unassigned", "     0", "     0         1  /  1942"},
      {30, 1, 11, "     0    Unassigned", "     1    Japanese Army", "    11        12  /  1942"},
      {50, 3, 12, "     0    Unassigned", "     3    Phillipine", "    12         1  /  1943"},
      {51, 9, 71, "     1    Axis TF", "     9    British", "    71        12  /  1947"},
      {100, 11, 107, "    50    Axis TF", "    11    US Marine Corps", "   107        12  /  1950"},
      {101, 12, 130, "    51    Allied TF", "    12    US Navy", "   130        11  /  1950"},
      {151, 13, 221, "   101    Unavailable", "    13", "   221         6  /  1950"},
      {255, 255, 222, "   205    Unavailable", "   255", "   222    Sunk"},
      {149, 0, 255, "    99    Allied TF", "     0", "   255         4  /  1950"},
      // Each year's first and last month.
      {52, 4, 23, "     2    Axis TF", "     4    Chinese", "    23        12  /  1943"},
      {99, 5, 24, "    49    Axis TF", "     5    Dutch", "    24         1  /  1944"},
      {102, 6, 35, "    52    Allied TF", "     6    Indian", "    35        12  /  1944"},
      {0, 7, 36, "     0    Unassigned", "     7    Australian", "    36         1  /  1945"},
      {0, 8, 47, "     0    Unassigned", "     8    New Zealand", "    47        12  /  1945"},
      {0, 10, 48, "     0    Unassigned", "    10    US Army", "    48         1  /  1946"},
      {0, 0, 59, "     0    Unassigned", "     0", "    59        12  /  1946"},
      {0, 0, 60, "     0    Unassigned", "     0", "    60         1  /  1947"},
      {0, 0, 72, "     0    Unassigned", "     0", "    72         1  /  1948"},
      {0, 0, 83, "     0    Unassigned", "     0", "    83        12  /  1948"},
      {0, 0, 84, "     0    Unassigned", "     0", "    84         1  /  1949"},
      {0, 0, 95, "     0    Unassigned", "     0", "    95        12  /  1949"},
      {0, 0, 96, "     0    Unassigned", "     0", "    96         1  /  1950"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.taskForce) + " " + std::to_string(c.nationality) + " " +
                 std::to_string(c.available));
    ScratchFile file(test::emptyScenario());
    file.poke(kShipTaskForce + 1, {c.taskForce});
    file.poke(kShipNationality + 1, {c.nationality});
    file.poke(kShipAvailable + 1, {c.available});
    // No selection is needed, as the values were poked into ship 1, where the editor starts.
    ShipRig r(file);
    EXPECT_FALSE(r.run());
    EXPECT_EQ(rowText(r.screen(), 6), cols({{0, "(d)  Task Force"}, {20, c.tfRow}}));
    EXPECT_EQ(rowText(r.screen(), 7), cols({{0, "(e)  Nationality"}, {20, c.natRow}}));
    EXPECT_EQ(rowText(r.screen(), 10), cols({{0, "(h)  Available"}, {20, c.availRow}}));
  }
}

// The class number is used as an index as it stands in the file. Entering a class limits it to 1
// through 199, but a stored 0 or 250 is still looked up, at kClassType + 250 and at the name slot
// of that number, whatever those bytes belong to. Types 6 and 7 show as CA and CL.
TEST(ShipEditor, ClassOutsideTheTableReadsTheClassTablesAtItsNumber) {
  struct Case {
    std::uint8_t cls;
    std::string row;
  } cases[] = {
      {0, cols({{0, "(b)  Class"}, {20, "     0"}, {36, "CA"}, {46, "Slot Zero"}})},
      {250, cols({{0, "(b)  Class"}, {20, "   250"}, {36, "CL"}, {46, "Beyond"}})},
      // A type code of 20 shows nothing.
      {199, cols({{0, "(b)  Class"}, {20, "   199"}, {46, "Last Class"}})},
  };
  for (const auto& c : cases) {
    ScratchFile file(test::emptyScenario());
    file.poke(kClassType + 0, {6});
    file.poke(classNameAt(0), withNul("Slot Zero"));
    file.poke(kClassType + 250, {7});
    file.poke(classNameAt(250), withNul("Beyond"));
    file.poke(kClassType + 199, {20});
    file.poke(classNameAt(199), withNul("Last Class"));
    file.poke(kShipClass + 1, {c.cls});
    ShipRig r(file);
    EXPECT_FALSE(r.run());
    EXPECT_EQ(rowText(r.screen(), 4), c.row) << int(c.cls);
  }
}

TEST(ShipEditor, FieldEntriesWriteExactlyTheirBytes) {
  // Numbers above a field's maximum are lowered to it: 250 for damage, fuel, ammunition and fire
  // level, 222 for availability, 200 for cargo and 12 for nationality. Below zero only the low
  // byte is kept, so -1 is stored as 255, -2 as 254 and -256 as 0. Class is held at both ends, 1
  // and 199. A task force is stored with 50 added, so 1 becomes 51 and 99 becomes 149, while 0,
  // 50, 100 and negative entries become 0.
  struct Case {
    int ship;
    char key;
    std::string entry;
    std::uint32_t offset;
    // The bytes expected at the offset. A name of up to 14 characters is written with its
    // terminator, one of 15 fills the slot without any, and a longer one is cut to 15. An empty
    // entry writes a single zero, which already makes the name read as empty.
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {250, 'a', "Yamato", shipNameAt(250), withNul("Yamato")},
      {250, 'a', "", shipNameAt(250), {0}},
      {250, 'a', "Fourteen chars", shipNameAt(250), withNul("Fourteen chars")},
      {250, 'a', "Musashi Kai Ni!", shipNameAt(250), bytesOf("Musashi Kai Ni!")},
      {499, 'a', "Twenty characters!!!", shipNameAt(499), bytesOf("Twenty characte")},
      {250, 'b', "0", kShipClass + 250, {1}},
      {250, 'b', "250", kShipClass + 250, {199}},
      {250, 'b', "-1", kShipClass + 250, {1}},
      {1, 'b', "199", kShipClass + 1, {199}},
      {250, 'c', "251", kShipDamage + 250, {250}},
      {250, 'c', "-1", kShipDamage + 250, {255}},
      {250, 'c', "0", kShipDamage + 250, {0}},
      {250, 'd', "50", kShipTaskForce + 250, {0}},
      {250, 'd', "100", kShipTaskForce + 250, {0}},
      {250, 'd', "-3", kShipTaskForce + 250, {0}},
      {250, 'd', "0", kShipTaskForce + 250, {0}},
      {250, 'd', "1", kShipTaskForce + 250, {51}},
      {250, 'd', "49", kShipTaskForce + 250, {99}},
      {250, 'd', "51", kShipTaskForce + 250, {101}},
      {499, 'd', "99", kShipTaskForce + 499, {149}},
      {250, 'e', "13", kShipNationality + 250, {12}},
      {250, 'e', "0", kShipNationality + 250, {0}},
      {250, 'e', "-1", kShipNationality + 250, {255}},
      {250, 'f', "300", kShipFuel + 250, {250}},
      {250, 'f', "-256", kShipFuel + 250, {0}},
      {250, 'g', "29", kShipAmmunition + 250, {29}},
      {250, 'g', "251", kShipAmmunition + 250, {250}},
      {250, 'h', "300", kShipAvailable + 250, {222}},
      {250, 'h', "221", kShipAvailable + 250, {221}},
      {250, 'h', "-2", kShipAvailable + 250, {254}},
      {1, 'h', "0", kShipAvailable + 1, {0}},
      {250, 'i', "251", kShipFireLevel + 250, {250}},
      {499, 'i', "0", kShipFireLevel + 499, {0}},
      {250, 'j', "201", kShipCargo + 250, {200}},
      {250, 'j', "200", kShipCargo + 250, {200}},
      {250, 'j', "-1", kShipCargo + 250, {255}},
  };
  // No byte of the fill is a result of any case, so every write shows.
  const std::vector<std::uint8_t> fill(kScenarioSize, 0xE7);
  for (const auto& c : cases)
    test::expectEdit<ShipRig>(fill, c.ship, std::string(1, c.key), c.entry, c.offset, c.bytes);
}

// The map lists ships from 1 to kShipCount, so a write to slot 0 or past the last ship would fail
// the comparison. The fill of 0xE7 makes each zero written count as a change. The command redraws
// the record and leaves ship 17 current.
TEST(ShipEditor, UnassignAllZeroesEveryShipsTaskForceByteAndNothingElse) {
  ScratchFile file(std::vector<std::uint8_t>(kScenarioSize, 0xE7));
  auto before = file.bytes();
  ShipRig r(file);
  r.kb().type("s").line("17").type("z");
  EXPECT_FALSE(r.run());
  auto after = file.bytes();
  std::map<std::uint32_t, std::uint8_t> expected;
  for (int ship = 1; ship <= kShipCount; ++ship)
    expected[kShipTaskForce + static_cast<std::uint32_t>(ship)] = 0;
  EXPECT_EQ(test::changes(before, after), expected);
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(rowText(r.screen(), 2), cols({{0, "Ship Number:"}, {20, "    17"}}));
  EXPECT_EQ(rowText(r.screen(), 6),
            cols({{0, "(d)  Task Force"}, {20, "     0"}, {30, "Unassigned"}}));
}

// What appears is the stored value turned back into text, not the keys typed: 1 goes to the file
// as 51 and returns as Axis number 1, 300 is lowered to 222 and reads Sunk, and the long name
// comes back cut to 15 characters. The prompt rows must be blank again afterwards.
TEST(ShipEditor, EditIsShownFromTheFileAfterwards) {
  ScratchFile file = ship17Fixture();
  ShipRig r(file);
  r.kb().type("s").line("17").type("d").line("1").type("h").line("300");
  r.kb().type("a").line("Twenty characters!!!");
  EXPECT_FALSE(r.run());
  const Screen& s = r.screen();
  EXPECT_EQ(rowText(s, 3), cols({{0, "(a)  Ship Name:"}, {22, "Twenty characte"}}));
  EXPECT_EQ(rowText(s, 6), cols({{0, "(d)  Task Force"}, {20, "     1"}, {30, "Axis TF"}}));
  EXPECT_EQ(rowText(s, 10), cols({{0, "(h)  Available"}, {20, "   222"}, {30, "Sunk"}}));
  for (int row = 22; row <= 24; ++row) EXPECT_EQ(rowText(s, row), "") << row;
}

// Each script stops right after the field's key, so the editor is caught waiting for the entry.
// Key "e" is not among the cases because its prompt comes with a list of codes on a cleared
// screen.
TEST(ShipEditor, PromptsAndEntryRows) {
  struct Case {
    char key;
    std::string prompt, second;
  } cases[] = {
      {'a', "Enter new ship name", ""},
      {'b', "Enter Class", ""},
      {'c', "Enter Damage", ""},
      {'d', "Enter Task Force Number", "0=Unassigned  1-49=Axis  51-99=Allied"},
      {'f', "Enter Fuel", ""},
      {'g', "Enter Ammunition Level in format tg where t=torpedo salvoes g=gun ammo",
       "Example: 29=2 torpedo salvoes and 9 gun salvoes"},
      {'h', "Enter Available", ""},
      {'i', "Enter new fire", ""},
      {'j', "Enter new cargo", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("key ") + c.key);
    ScratchFile file = ship17Fixture();
    ShipRig r(file);
    r.kb().type(std::string(1, c.key));
    EXPECT_FALSE(r.run());
    const Screen& s = r.screen();
    EXPECT_EQ(rowText(s, 22), c.prompt);
    EXPECT_TRUE(textIs(s, 22, 0, c.prompt, 15));
    // The "?" goes on the row below the last line of the prompt, so a second line moves it from
    // row 23 to row 24.
    int entryRow = c.second.empty() ? 23 : 24;
    if (!c.second.empty()) {
      EXPECT_TRUE(textIs(s, 23, 0, c.second, 15));
    }
    EXPECT_EQ(rowText(s, entryRow), "?");
    if (entryRow == 23) {
      EXPECT_EQ(rowText(s, 24), "");
    }
    EXPECT_EQ(rowText(s, 21), "(q)  Quit");
  }
}

// The list replaces the record screen, with each code on the row of the same number. Row 0 and
// rows 13 to 21 must be blank, so no part of the record may remain around it.
TEST(ShipEditor, NationalityEntryListsTheCodesFirst) {
  ScratchFile file = ship17Fixture();
  ShipRig r(file);
  r.kb().type("e");
  EXPECT_FALSE(r.run());
  const Screen& s = r.screen();
  const char* names[] = {"Japanese Army", "Japanese Navy", "Phillipine",      "Chinese",
                         "Dutch",         "Indian",        "Australian",      "New Zealand",
                         "British",       "US Army",       "US Marine Corps", "US Navy"};
  EXPECT_EQ(rowText(s, 0), "");
  for (int code = 1; code <= 12; ++code) {
    std::string line = std::to_string(code) + " - " + names[code - 1];
    EXPECT_EQ(rowText(s, code), line);
    EXPECT_TRUE(textIs(s, code, 0, line, 15)) << line;
  }
  for (int row = 13; row <= 21; ++row) EXPECT_EQ(rowText(s, row), "") << row;
  EXPECT_TRUE(textIs(s, 22, 0, "Enter Nationality", 15));
  EXPECT_EQ(rowText(s, 23), "?");
}

// The two ends behave differently: "n" on ship 499 goes round to 1, but "l" on ship 1 stays there.
// A selected number is limited to 1 through 499, so 0 gives 1 and 600 gives 499. The closing "n"
// in the last case must move exactly one ship, from 1 to 2, after all the ignored letters.
TEST(ShipEditor, CommandsChangeTheShip) {
  struct Case {
    std::vector<std::string> script;  // one batch each
    std::string shown;
  } cases[] = {
      {{"l"}, "     1"},
      {{"n"}, "     2"},
      {{"s", "499\r", "n"}, "     1"},
      {{"s", "499\r", "l"}, "   498"},
      {{"s", "0\r"}, "     1"},
      {{"s", "600\r"}, "   499"},
      {{"s", "-2147483647\r"}, "     1"},
      // Letters that are no command are ignored.
      {{"k", "m", "o", "p", "r", "t", "u", "x", "y", "n"}, "     2"},
  };
  for (const auto& c : cases) {
    ScratchFile file(test::emptyScenario());
    ShipRig r(file);
    for (const auto& batch : c.script) r.kb().type(batch);
    EXPECT_FALSE(r.run());
    EXPECT_EQ(test::text(r.screen(), 2, 20, 6), c.shown) << testing::PrintToString(c.script);
  }
}

TEST(ShipEditor, QuitClosesTheMainProgramsFile) {
  ScratchFile file(test::emptyScenario());
  ShipRig r(file);
  r.kb().type("q");
  EXPECT_TRUE(r.run());
  EXPECT_FALSE(r.unit.scenario.isOpen());
}

// Each list prints its prompt in colour 14 on the row below the page's last entry: row 23 under a
// full page of 22, and higher up under a short last page.
constexpr std::string_view kShipPrompt = "Press (s) to select a unit or any other key to continue";
constexpr std::string_view kClassPrompt = "Press (q) to quit or any other key to continue";

TEST(ShipEditor, ShipNumberListEntriesAndColours) {
  ScratchFile file = ship17Fixture();
  // These go to ships 1 to 6 in turn. The 200 is no known code and takes the same colour as the
  // other foreign services.
  const std::uint8_t nationalities[] = {0, 1, 2, 3, 12, 200};
  for (int i = 0; i < 6; ++i) file.poke(kShipNationality + 1 + i, {nationalities[i]});
  // 30 is within the unassigned range and is listed as 0, while 51 is listed as 1, the same
  // conversion as on the record screen.
  file.poke(kShipTaskForce + 1, {30});
  file.poke(kShipTaskForce + 2, {51});
  ShipRig r(file);
  r.kb().type("v");
  EXPECT_FALSE(r.run());
  const Screen& s = r.screen();
  EXPECT_EQ(rowText(s, 0), "");
  EXPECT_EQ(rowText(s, 1), cols({{0, "     1"}, {30, "TF"}, {32, "     0"}}));
  EXPECT_EQ(rowText(s, 2), cols({{0, "     2"}, {30, "TF"}, {32, "     1"}}));
  EXPECT_EQ(rowText(s, 17),
            cols({{0, "    17"}, {10, "BB"}, {15, "Yamato"}, {30, "TF"}, {32, "   100"}}));
  // A full name slot stops at its 15th character, right before "TF".
  EXPECT_EQ(rowText(s, 18), cols({{0, "    18"}, {15, "Musashi Kai Ni!"}, {30, "TF     0"}}));
  EXPECT_EQ(rowText(s, 22), cols({{0, "    22"}, {30, "TF"}, {32, "     0"}}));
  EXPECT_TRUE(textIs(s, 23, 0, kShipPrompt, 14));
  EXPECT_EQ(rowText(s, 24), "");
  // The Japanese services and ships of no nationality in yellow, all others
  // in light blue.
  const std::uint8_t colours[] = {14, 14, 14, 9, 9, 9};
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(textIs(s, 1 + i, 0, intField(static_cast<std::int16_t>(1 + i)), colours[i])) << i;
    EXPECT_TRUE(textIs(s, 1 + i, 30, "TF", colours[i])) << i;
  }
  EXPECT_TRUE(textIs(s, 17, 10, "BB", 14));
  EXPECT_TRUE(textIs(s, 17, 15, "Yamato", 14));
  EXPECT_TRUE(textIs(s, 17, 32, "   100", 14));
  EXPECT_TRUE(textIs(s, 18, 15, "Musashi Kai Ni!", 9));
}

// With 22 ships to a page, 499 ships fill 22 pages up to ship 484 and leave 15 for the last. "v"
// draws the first page and each further key the next, so 22 keys reach the short page and the 23rd
// leaves the list for the record screen.
TEST(ShipEditor, ShipNumberListPagesAndReturnsToTheSameShip) {
  ScratchFile file = ship17Fixture();
  file.poke(shipNameAt(499), withNul("Last Ship"));
  {
    ShipRig r(file);
    r.kb().type("v").type("x");
    EXPECT_FALSE(r.run());
    EXPECT_EQ(rowText(r.screen(), 1), cols({{0, "    23"}, {30, "TF"}, {32, "     0"}}));
    EXPECT_EQ(rowText(r.screen(), 22), cols({{0, "    44"}, {30, "TF"}, {32, "     0"}}));
  }
  {
    // 22 full pages, then ships 485 to 499 with the prompt on row 16.
    ShipRig r(file);
    r.kb().type("v");
    for (int page = 0; page < 22; ++page) r.kb().type("x");
    EXPECT_FALSE(r.run());
    EXPECT_EQ(rowText(r.screen(), 1), cols({{0, "   485"}, {30, "TF"}, {32, "     0"}}));
    EXPECT_EQ(rowText(r.screen(), 15),
              cols({{0, "   499"}, {15, "Last Ship"}, {30, "TF"}, {32, "     0"}}));
    EXPECT_TRUE(textIs(r.screen(), 16, 0, kShipPrompt, 14));
    EXPECT_EQ(rowText(r.screen(), 17), "");
  }
  {
    // Past the last page: ship 17 with its own fields.
    ShipRig r(file);
    r.kb().type("s").line("17").type("v");
    for (int page = 0; page < 23; ++page) r.kb().type("x");
    EXPECT_FALSE(r.run());
    const Screen& s = r.screen();
    EXPECT_EQ(rowText(s, 2), cols({{0, "Ship Number:"}, {20, "    17"}}));
    EXPECT_EQ(rowText(s, 3), cols({{0, "(a)  Ship Name:"}, {22, "Yamato"}}));
    EXPECT_EQ(rowText(s, 6), cols({{0, "(d)  Task Force"}, {20, "   100"}, {30, "Allied TF"}}));
    EXPECT_EQ(rowText(s, 7),
              cols({{0, "(e)  Nationality"}, {20, "     2"}, {30, "Japanese Navy"}}));
  }
}

// The lists keep positions of their own: after one, edits reach the ship
// that was current before it.
TEST(ShipEditor, ListEditsReachTheCurrentShip) {
  ScratchFile file = ship17Fixture();
  auto before = file.bytes();
  ShipRig r(file);
  r.kb().type("s").line("17").type("v");
  for (int page = 0; page < 23; ++page) r.kb().type("x");
  // Both entries must land in ship 17's bytes, 7 as 57 and 9 as it is. Had the list moved the
  // current ship while paging, the changes would appear at another ship's offsets.
  r.kb().type("d").line("7").type("e").line("9");
  EXPECT_FALSE(r.run());
  std::map<std::uint32_t, std::uint8_t> expected = {{kShipTaskForce + 17, 57},
                                                    {kShipNationality + 17, 9}};
  EXPECT_EQ(test::changes(before, file.bytes()), expected);
  EXPECT_EQ(rowText(r.screen(), 6),
            cols({{0, "(d)  Task Force"}, {20, "     7"}, {30, "Axis TF"}}));
  EXPECT_EQ(rowText(r.screen(), 7),
            cols({{0, "(e)  Nationality"}, {20, "     9"}, {30, "British"}}));
}

// Selecting from the list asks for the number beneath the page, which scrolls up to make room:
// ship 1 moves from row 1 to row 0 and the prompt from row 23 to row 22. The capital S works as
// well, and the number entered becomes the current ship.
TEST(ShipEditor, ShipNumberListSelect) {
  ScratchFile file = ship17Fixture();
  {
    ShipRig r(file);
    r.kb().type("v").type("s");
    EXPECT_FALSE(r.run());
    const Screen& s = r.screen();
    // The blank text below the prompt scrolled the page up one row.
    EXPECT_EQ(rowText(s, 0), cols({{0, "     1"}, {30, "TF"}, {32, "     0"}}));
    EXPECT_EQ(rowText(s, 22), kShipPrompt);
    EXPECT_EQ(rowText(s, 23), "Enter Ship Number");
    EXPECT_EQ(rowText(s, 24), "?");
  }
  {
    ShipRig r(file);
    r.kb().type("v").type("S").line("18");
    EXPECT_FALSE(r.run());
    EXPECT_EQ(rowText(r.screen(), 2), cols({{0, "Ship Number:"}, {20, "    18"}}));
    EXPECT_EQ(rowText(r.screen(), 3), cols({{0, "(a)  Ship Name:"}, {22, "Musashi Kai Ni!"}}));
  }
}

// The 199 classes fill nine pages of 22 and leave one, so nine keys bring up class 199 alone on
// row 1 with the prompt on row 2. A class without a type or name shows just its number, as on row
// 22 of the first page.
TEST(ShipEditor, ShipClassListPagesAndQuits) {
  ScratchFile file = ship17Fixture();
  file.poke(classNameAt(199), withNul("Last"));
  file.poke(kClassType + 199, {19});
  {
    ShipRig r(file);
    r.kb().type("w");
    EXPECT_FALSE(r.run());
    const Screen& s = r.screen();
    EXPECT_EQ(rowText(s, 0), "");
    EXPECT_EQ(rowText(s, 3), cols({{0, "     3"}, {10, "BB"}, {15, "Yamato Class"}}));
    EXPECT_TRUE(textIs(s, 3, 10, "BB", 11));
    EXPECT_TRUE(textIs(s, 3, 15, "Yamato Class", 11));
    EXPECT_EQ(rowText(s, 22), "    22");
    EXPECT_TRUE(textIs(s, 23, 0, kClassPrompt, 14));
  }
  {
    ShipRig r(file);
    r.kb().type("w");
    for (int page = 0; page < 9; ++page) r.kb().type("x");
    EXPECT_FALSE(r.run());
    EXPECT_EQ(rowText(r.screen(), 1), cols({{0, "   199"}, {10, "SS"}, {15, "Last"}}));
    EXPECT_TRUE(textIs(r.screen(), 2, 0, kClassPrompt, 14));
    EXPECT_EQ(rowText(r.screen(), 3), "");
  }
  // The value is the page on which the last key is pressed. The inner loop turns one page fewer
  // than that, since "w" has already drawn the first; then "q" leaves from page 2, and "x" runs
  // past page 10.
  for (int pages : {2, 10}) {
    // "q" on a page and a key past the last page both come back to ship 17.
    ShipRig r(file);
    r.kb().type("s").line("17").type("w");
    for (int page = 1; page < pages; ++page) r.kb().type("x");
    r.kb().type(pages == 10 ? "x" : "q");
    EXPECT_FALSE(r.run());
    EXPECT_EQ(rowText(r.screen(), 0), "Varnock Ship Editor") << pages;
    EXPECT_EQ(rowText(r.screen(), 2), cols({{0, "Ship Number:"}, {20, "    17"}})) << pages;
    EXPECT_EQ(rowText(r.screen(), 6),
              cols({{0, "(d)  Task Force"}, {20, "   100"}, {30, "Allied TF"}}))
        << pages;
  }
}

}  // namespace
}  // namespace morlit
