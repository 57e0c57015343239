/*
 * Drives the ship class editor with scripted keys on scratch scenario files and checks the screen
 * text, its colours and the bytes written. A test first puts bytes at the layout offsets of a
 * file, then builds a ClassRig on it, queues keys through kb() and calls run(). Keys have to be
 * queued before the run. When the script ends without the quit key, run() returns false and the
 * screen stays as the last key left it, which is what the screen checks then read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/editors.h"
#include "editors/main_unit.h"
#include "scenario/layout.h"
#include "support.h"

namespace morlit {
namespace {

using test::colourAt;
using test::Rig;
using test::rowText;
using test::ScratchFile;
using test::ScriptedKeyboard;
using test::textIs;

// Ties the shared rig to editShipClass. Both run() and screen() hide inherited members of the same
// name, so the qualified names inside them are needed.
struct ClassRig : test::UnitRig {
  explicit ClassRig(const ScratchFile& file) : UnitRig(file.path()) {}
  bool run() { return UnitRig::run(editShipClass); }
  const Screen& screen() const { return Rig::screen; }
};

// A row as rowText gives it: the label, then the value from `col`.
std::string label(std::string text, std::string_view value, std::size_t col = 20) {
  // rowText gives rows without trailing blanks, so a label with no value must not be padded.
  // Otherwise "(b)  Type" is filled to 20 columns, and after a number six wide and four blanks the
  // type's text starts at column 30.
  if (value.empty()) return text;
  text.resize(col, ' ');
  return text + std::string(value);
}

using test::bytesOf;
using test::withNul;

std::uint32_t classNameAt(int n) {
  return layout::kClassName + static_cast<std::uint32_t>(n) * layout::kClassNameWidth;
}
std::uint32_t weaponNameAt(int n) {
  return layout::kWeaponName + static_cast<std::uint32_t>(n) * layout::kWeaponNameWidth;
}

// Class 7 with every field set: a name filling its slot, the next class's
// name right behind it, and four mounts: a gun, a weapon of type 0, a
// number past the weapon table and weapon 0.
ScratchFile class7Fixture() {
  ScratchFile f(test::emptyScenario());
  // Written without a NUL, so the editor has to stop at the slot's width; reading on would run
  // into the next name, Yugumo.
  f.pokeText(classNameAt(7), "Akizuki Class");
  f.poke(classNameAt(8), withNul("Yugumo"));
  f.poke(layout::kClassType + 7, {10});
  // Each class has four mounts of one byte, so class 7 starts at 7 * 4 = 28 and its weapons 1 to 4
  // are at 28 to 31. The quantities are laid out the same way.
  f.poke(layout::kClassWeapon + 28, {5, 6, 150, 0});
  f.poke(layout::kClassWeaponQty + 28, {4, 8, 0, 250});
  f.poke(layout::kClassDurability + 7, {30});
  f.poke(layout::kClassSpeed + 7, {35});
  // The pool count is two bytes per class, low byte first, and signed: 7 * 2 = 14, and FB FF is
  // 0xFFFB, or -5.
  f.poke(layout::kClassPool + 14, {0xFB, 0xFF});
  f.pokeText(weaponNameAt(5), "12.7cm/50 DP Gn");
  f.poke(layout::kWeaponType + 5, {3});
  f.poke(weaponNameAt(6), withNul("Type 93 Torpedo"));
  f.poke(layout::kWeaponType + 6, {0});
  // Weapon 0 gets a name and a type because numbers past the table, such as the 150 of mount 3,
  // are shown with its data, and so is mount 4's own 0.
  f.poke(weaponNameAt(0), withNul("Nothing"));
  f.poke(layout::kWeaponType + 0, {5});
  return f;
}

TEST(ClassEditor, RecordScreenShowsTheFileWithItsColours) {
  ScratchFile file = class7Fixture();
  ClassRig r(file);
  r.kb().type("s").line("7");
  EXPECT_FALSE(r.run());
  const Screen& s = r.screen();
  // Weapon 5's name takes columns 30 to 44. "Gun" is drawn at 40 to 42 over "DP ", which leaves
  // "Gn" behind it and gives "12.7cm/50 GunGn".
  const std::string expected[25] = {
      "Varnock Ship Class Editor",
      "",
      label("Unit Number:", "     7"),
      label("(a)  Unit Name:", "Akizuki Class", 22),
      label("(b)  Type", "    10    DD"),
      // The type text overwrites the weapon name from column 40.
      label("(c)  Weapon 1", "     5    12.7cm/50 GunGn"),
      label("(d)  Weapon 2", "     6    Type 93 To"),
      label("(e)  Weapon 3", "   150    Nothing   Anti-Aircraft"),
      label("(f)  Weapon 4", "     0    Nothing   Anti-Aircraft"),
      label("(g)  Weapon 1 Qty", "     4"),
      label("(h)  Weapon 2 Qty", "     8"),
      label("(i)  Weapon 3 Qty", "     0"),
      label("(j)  Weapon 4 Qty", "   250"),
      label("(k)  Durability", "    30"),
      label("(m)  Armor", "     0"),
      label("(o)  Capacity", "     0"),
      label("(p)  Speed", "    35"),
      label("(r)  Number in Pool", "    -5"),
      "(n)  Next Class",
      "(l)  Previous Class",
      "(s)  Select Class by Number",
      "(v)  View Class Number List    (w)  View Weapon List",
      "(q)  Quit",
      "",
      "",
  };
  for (int row = 0; row < 25; ++row) EXPECT_EQ(rowText(s, row), expected[row]) << "row " << row;

  EXPECT_TRUE(textIs(s, 0, 0, "Varnock Ship Class Editor", 15));
  EXPECT_TRUE(textIs(s, 2, 0, "Unit Number:", 11));
  EXPECT_TRUE(textIs(s, 3, 0, "(a)  Unit Name:", 11));
  EXPECT_TRUE(textIs(s, 17, 0, "(r)  Number in Pool", 11));
  EXPECT_TRUE(textIs(s, 18, 0, "(n)  Next Class", 14));
  EXPECT_TRUE(textIs(s, 22, 0, "(q)  Quit", 14));
  EXPECT_TRUE(textIs(s, 2, 20, "     7", 15));
  EXPECT_TRUE(textIs(s, 3, 22, "Akizuki Class", 15));
  EXPECT_TRUE(textIs(s, 4, 30, "DD", 15));
  EXPECT_TRUE(textIs(s, 5, 30, "12.7cm/50 GunGn", 15));
  // Type 0's 22 spaces hide the rest of the name.
  EXPECT_TRUE(textIs(s, 6, 40, std::string(22, ' '), 15));
  EXPECT_TRUE(textIs(s, 17, 20, "    -5", 15));
  // Each value row is blanked with the 53 spaces from column 20 first.
  for (int row = 3; row <= 17; ++row) {
    // Blanks carry a colour as well, which makes the cleared part visible: its 53 cells are
    // columns 20 to 72, and 73 is the first one left at colour 7.
    EXPECT_EQ(colourAt(s, row, 72), 15) << "row " << row;
    EXPECT_EQ(colourAt(s, row, 73), 7) << "row " << row;
  }
  // Prompts and entries are white too.
  EXPECT_EQ(r.unit.con.colour(), 15);
}

TEST(ClassEditor, CodesOutsideTheTablesShowNothing) {
  // Ship types 1-19 and weapon types 1-6 have a text, so the last two rows take codes outside
  // those ranges. Weapon type 7 draws nothing and the name stays whole, unlike type 0, whose 22
  // blanks cut it off at column 40.
  struct Case {
    std::uint8_t shipType, weaponType;
    std::string typeRow, weaponRow;
  } cases[] = {
      {1, 1, "     1    CV", "     5    12.7cm/50 Air Torpedo"},
      {19, 6, "    19    SS", "     5    12.7cm/50 ASWGn"},
      {4, 2, "     4    BB", "     5    12.7cm/50 Torpedo"},
      {8, 4, "     8    CLAA", "     5    12.7cm/50 D-P Gun"},
      {0, 7, "     0", "     5    12.7cm/50 DP Gn"},
      {20, 255, "    20", "     5    12.7cm/50 DP Gn"},
  };
  for (const auto& c : cases) {
    ScratchFile file = class7Fixture();
    file.poke(layout::kClassType + 7, {c.shipType});
    file.poke(layout::kWeaponType + 5, {c.weaponType});
    ClassRig r(file);
    r.kb().type("s").line("7");
    EXPECT_FALSE(r.run());
    EXPECT_EQ(rowText(r.screen(), 4), label("(b)  Type", c.typeRow)) << int(c.shipType);
    EXPECT_EQ(rowText(r.screen(), 5), label("(c)  Weapon 1", c.weaponRow)) << int(c.weaponType);
  }
}

TEST(ClassEditor, FieldEntriesWriteExactlyTheirBytes) {
  using namespace layout;
  struct Case {
    int cls;
    char key;
    std::string entry;
    // Class number times the bytes per class, plus the mount for weapons and quantities: weapon 4
    // of class 199 is at 4 * 199 + 3.
    std::uint32_t offset;
    // Numbers are limited only from above, except the type, which is kept within 1-19. Weapon 150
    // becomes 99 and quantity 251 becomes 250, but -1 passes and its low byte 255 is stored, and
    // -256 stores 0. The pool keeps both bytes, so -32767, or 0x8001, is written as 01 80. Names
    // are cut at 13 bytes and get a NUL only if there is room: 12 characters have one, 13 do not.
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {7, 'a', "Kagero", classNameAt(7), withNul("Kagero")},
      {7, 'a', "", classNameAt(7), {0}},
      {7, 'a', "Twelve chars", classNameAt(7), withNul("Twelve chars")},
      {7, 'a', "Akizuki Class", classNameAt(7), bytesOf("Akizuki Class")},
      {7, 'a', "Twenty characters!!!", classNameAt(7), bytesOf("Twenty charac")},
      {199, 'a', "Last Class XYZ", classNameAt(199), bytesOf("Last Class XY")},
      {7, 'b', "0", kClassType + 7, {1}},
      {7, 'b', "20", kClassType + 7, {19}},
      {7, 'b', "-5", kClassType + 7, {1}},
      {7, 'b', "19", kClassType + 7, {19}},
      {1, 'b', "4", kClassType + 1, {4}},
      {7, 'c', "150", kClassWeapon + 28, {99}},
      {7, 'c', "99", kClassWeapon + 28, {99}},
      {7, 'c', "-1", kClassWeapon + 28, {255}},
      {7, 'c', "0", kClassWeapon + 28, {0}},
      {7, 'd', "100", kClassWeapon + 29, {99}},
      {7, 'e', "12", kClassWeapon + 30, {12}},
      {199, 'f', "-256", kClassWeapon + 4 * 199 + 3, {0}},
      {7, 'g', "251", kClassWeaponQty + 28, {250}},
      {7, 'g', "-256", kClassWeaponQty + 28, {0}},
      {7, 'h', "-1", kClassWeaponQty + 29, {255}},
      {7, 'i', "0", kClassWeaponQty + 30, {0}},
      {1, 'j', "250", kClassWeaponQty + 7, {250}},
      {7, 'k', "300", kClassDurability + 7, {250}},
      {7, 'k', "-1", kClassDurability + 7, {255}},
      {7, 'k', "0", kClassDurability + 7, {0}},
      {7, 'm', "32767", kClassArmor + 7, {250}},
      {7, 'm', "-2", kClassArmor + 7, {254}},
      {7, 'o', "251", kClassCapacity + 7, {250}},
      {7, 'o', "0", kClassCapacity + 7, {0}},
      {199, 'p', "300", kClassSpeed + 199, {250}},
      {199, 'p', "-1", kClassSpeed + 199, {255}},
      {7, 'r', "300", kClassPool + 14, {250, 0}},
      {7, 'r', "250", kClassPool + 14, {250, 0}},
      {7, 'r', "-5", kClassPool + 14, {0xFB, 0xFF}},
      {7, 'r', "0", kClassPool + 14, {0, 0}},
      {199, 'r', "-32767", kClassPool + 398, {0x01, 0x80}},
  };
  // No byte of the fill is a result of any case, so every write shows.
  const std::vector<std::uint8_t> fill(kScenarioSize, 0xE7);
  for (const auto& c : cases)
    test::expectEdit<ClassRig>(fill, c.cls, std::string(1, c.key), c.entry, c.offset, c.bytes);
}

TEST(ClassEditor, EditIsShownFromTheFileAfterwards) {
  ScratchFile file = class7Fixture();
  ClassRig r(file);
  r.kb().type("s").line("7").type("c").line("-1").type("a").line("Twenty characters!!!");
  r.kb().type("r").line("-5");
  EXPECT_FALSE(r.run());
  const Screen& s = r.screen();
  EXPECT_EQ(rowText(s, 3), label("(a)  Unit Name:", "Twenty charac", 22));
  // 255 is past the weapon table: weapon 0's name and type.
  EXPECT_EQ(rowText(s, 5), label("(c)  Weapon 1", "   255    Nothing   Anti-Aircraft"));
  EXPECT_EQ(rowText(s, 17), label("(r)  Number in Pool", "    -5"));
  EXPECT_EQ(rowText(s, 23), "");
  EXPECT_EQ(rowText(s, 24), "");
}

TEST(ClassEditor, PromptsAndEntryRows) {
  struct Case {
    char key;
    std::string prompt;
  } cases[] = {
      {'a', "Enter new class name"},
      {'c', "Enter new weapon 1"},
      {'f', "Enter new weapon 4"},
      {'g', "Enter new weapon 1 quantity"},
      {'j', "Enter new weapon 4 quantity"},
      {'k', "Enter new durability"},
      {'m', "Enter new armor rating"},
      {'o', "Enter new aircraft capacity"},
      {'p', "Enter new speed"},
      {'r', "Enter new pool"},
  };
  for (const auto& c : cases) {
    ScratchFile file = class7Fixture();
    ClassRig r(file);
    // The script ends right after the command key, so the run stops at the entry and leaves the
    // prompt on the screen.
    r.kb().type(std::string(1, c.key));
    EXPECT_FALSE(r.run());
    EXPECT_TRUE(textIs(r.screen(), 23, 0, c.prompt, 15)) << c.key;
    EXPECT_EQ(rowText(r.screen(), 23), c.prompt) << c.key;
    EXPECT_EQ(rowText(r.screen(), 24), "?") << c.key;
    EXPECT_EQ(rowText(r.screen(), 22), "(q)  Quit") << c.key;
  }
}

TEST(ClassEditor, TypeEntryListsTheTypesFirst) {
  ScratchFile file = class7Fixture();
  ClassRig r(file);
  r.kb().type("b");
  EXPECT_FALSE(r.run());
  const Screen& s = r.screen();
  // The index in this list plus one is the type code stored in the file: "DD" at index 9 is type
  // 10, as in class 7.
  const char* types[] = {"CV", "CVL", "CVE", "BB", "BC", "CA",  "CL",  "CLAA", "CS", "DD",
                         "DE", "PC",  "APD", "AO", "AP", "LST", "MCS", "TK",   "SS"};
  for (int i = 0; i < 19; ++i) {
    std::string line = std::to_string(i + 1) + " - " + types[i];
    EXPECT_EQ(rowText(s, i), line);
    EXPECT_TRUE(textIs(s, i, 0, line, 15)) << line;
  }
  for (int row = 19; row <= 22; ++row) EXPECT_EQ(rowText(s, row), "") << row;
  EXPECT_TRUE(textIs(s, 23, 0, "Enter Ship Type", 15));
  EXPECT_EQ(rowText(s, 24), "?");
}

// A new editor starts at class 1. Previous stays at 1 there, while next goes from 199 round to 1.
TEST(ClassEditor, CommandsChangeTheClass) {
  struct Case {
    // A number entry needs its closing \r, and the result is limited to 1-199. 99999 must give
    // 199, so it may not be cut to 16 bits first, where it would turn into -31073 and end up as 1.
    std::vector<std::string> script;  // one batch each
    std::string shown;
  } cases[] = {
      {{"l"}, "     1"},
      {{"n"}, "     2"},
      {{"s", "199\r", "n"}, "     1"},
      {{"s", "199\r", "l"}, "   198"},
      {{"s", "0\r"}, "     1"},
      {{"s", "-7\r"}, "     1"},
      {{"s", "200\r"}, "   199"},
      {{"s", "99999\r"}, "   199"},
      {{"N", "N"}, "     3"},
      // "t", "u" and keys past "w" are no commands.
      {{"t", "u", "x", "z", "9", "n"}, "     2"},
  };
  for (const auto& c : cases) {
    ScratchFile file(test::emptyScenario());
    ClassRig r(file);
    for (const auto& batch : c.script) r.kb().type(batch);
    EXPECT_FALSE(r.run());
    EXPECT_EQ(test::text(r.screen(), 2, 20, 6), c.shown) << testing::PrintToString(c.script);
  }
}

// Quit makes run() return true, and the scenario must still be open at that point for whatever
// runs after the editor.
TEST(ClassEditor, QuitLeavesTheFileOpen) {
  ScratchFile file(test::emptyScenario());
  ClassRig r(file);
  r.kb().type("q");
  EXPECT_TRUE(r.run());
  EXPECT_TRUE(r.unit.scenario.isOpen());
}

// A number six wide and four blanks put the type at column 10, and resize puts the name at 15 even
// when the type is empty. Trailing blanks are cut off at the end because rowText has none.
std::string listRow(int n, std::string_view type, std::string_view name) {
  std::string row = intField(static_cast<std::int16_t>(n)) + "    " + std::string(type);
  row.resize(15, ' ');
  row += name;
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

constexpr std::string_view kClassPrompt = "Press (s) to select a unit or any other key to continue";
constexpr std::string_view kWeaponPrompt = "Press (q) to quit or any key to continue";

// A page holds 22 classes in rows 1 to 22. Nine pages take 9 * 22 = 198, so class 199 is left for
// a tenth page with one row and the prompt directly below it.
TEST(ClassEditor, ClassNumberListPagesToClass199Alone) {
  ScratchFile file = class7Fixture();
  file.poke(classNameAt(199), withNul("Last"));
  file.poke(layout::kClassType + 199, {19});
  {
    ClassRig r(file);
    r.kb().type("v");
    EXPECT_FALSE(r.run());
    const Screen& s = r.screen();
    EXPECT_EQ(rowText(s, 0), "");
    EXPECT_EQ(rowText(s, 1), listRow(1, "", ""));
    EXPECT_EQ(rowText(s, 7), listRow(7, "DD", "Akizuki Class"));
    EXPECT_TRUE(textIs(s, 7, 0, "     7", 11));
    EXPECT_TRUE(textIs(s, 7, 10, "DD", 11));
    EXPECT_TRUE(textIs(s, 7, 15, "Akizuki Class", 11));
    EXPECT_EQ(rowText(s, 8), listRow(8, "", "Yugumo"));
    EXPECT_EQ(rowText(s, 22), listRow(22, "", ""));
    EXPECT_TRUE(textIs(s, 23, 0, kClassPrompt, 14));
  }
  {
    // "q" is no way out of this list: it pages on like any other key.
    ClassRig r(file);
    r.kb().type("v").type("q");
    EXPECT_FALSE(r.run());
    EXPECT_EQ(rowText(r.screen(), 1), listRow(23, "", ""));
    EXPECT_EQ(rowText(r.screen(), 22), listRow(44, "", ""));
  }
  {
    ClassRig r(file);
    r.kb().type("v");
    for (int page = 0; page < 9; ++page) r.kb().type("x");
    EXPECT_FALSE(r.run());
    EXPECT_EQ(rowText(r.screen(), 1), listRow(199, "SS", "Last"));
    EXPECT_TRUE(textIs(r.screen(), 2, 0, kClassPrompt, 14));
    EXPECT_EQ(rowText(r.screen(), 3), "");
  }
  {
    ClassRig r(file);
    r.kb().type("s").line("7").type("v");
    // The tenth key leaves the last page and returns to the record screen, where class 7 must
    // still be selected.
    for (int page = 0; page < 10; ++page) r.kb().type("x");
    EXPECT_FALSE(r.run());
    EXPECT_EQ(rowText(r.screen(), 2), label("Unit Number:", "     7"));
    EXPECT_EQ(rowText(r.screen(), 3), label("(a)  Unit Name:", "Akizuki Class", 22));
    EXPECT_EQ(rowText(r.screen(), 5), label("(c)  Weapon 1", "     5    12.7cm/50 GunGn"));
  }
}

TEST(ClassEditor, ClassNumberListSelect) {
  ScratchFile file = class7Fixture();
  {
    ClassRig r(file);
    r.kb().type("v").type("s");
    EXPECT_FALSE(r.run());
    const Screen& s = r.screen();
    // The blank text below the prompt scrolled the page up one row.
    EXPECT_EQ(rowText(s, 0), listRow(1, "", ""));
    EXPECT_EQ(rowText(s, 22), kClassPrompt);
    EXPECT_EQ(rowText(s, 23), "Enter Class Number");
    EXPECT_EQ(rowText(s, 24), "?");
  }
  {
    ClassRig r(file);
    // Selecting from the second page leaves the list at once, without going through the remaining
    // pages.
    r.kb().type("v").type("x").type("s").line("7");
    EXPECT_FALSE(r.run());
    EXPECT_EQ(rowText(r.screen(), 2), label("Unit Number:", "     7"));
    EXPECT_EQ(rowText(r.screen(), 4), label("(b)  Type", "    10    DD"));
  }
}

TEST(ClassEditor, WeaponListPagesAndQuits) {
  ScratchFile file = class7Fixture();
  file.poke(weaponNameAt(99), withNul("Last Weapon"));
  {
    ClassRig r(file);
    r.kb().type("w");
    EXPECT_FALSE(r.run());
    const Screen& s = r.screen();
    EXPECT_EQ(rowText(s, 0), "");
    // This list shows no weapon types, so the name that "Gun" cuts into on the record screen
    // appears whole here.
    EXPECT_EQ(rowText(s, 5), intField(5) + "    12.7cm/50 DP Gn");
    EXPECT_EQ(rowText(s, 6), intField(6) + "    Type 93 Torpedo");
    EXPECT_TRUE(textIs(s, 5, 10, "12.7cm/50 DP Gn", 11));
    EXPECT_EQ(rowText(s, 22), intField(22));
    EXPECT_TRUE(textIs(s, 23, 0, kWeaponPrompt, 14));
  }
  {
    ClassRig r(file);
    r.kb().type("w");
    // Four pages of 22 cover weapons 1 to 88. The fifth has the last 11, so the prompt moves up to
    // row 12.
    for (int page = 0; page < 4; ++page) r.kb().type("x");
    EXPECT_FALSE(r.run());
    EXPECT_EQ(rowText(r.screen(), 1), intField(89));
    EXPECT_EQ(rowText(r.screen(), 11), intField(99) + "    Last Weapon");
    EXPECT_TRUE(textIs(r.screen(), 12, 0, kWeaponPrompt, 14));
    EXPECT_EQ(rowText(r.screen(), 13), "");
  }
  for (int pages : {1, 5}) {
    // "q" on a page and a key past the last page both come back to class 7.
    ClassRig r(file);
    r.kb().type("s").line("7").type("w");
    // For 5, four keys reach the last page and the one after the loop leaves it. For 1 the loop
    // does nothing and q leaves the first page.
    for (int page = 1; page < pages; ++page) r.kb().type("x");
    r.kb().type(pages == 1 ? "q" : "x");
    EXPECT_FALSE(r.run());
    EXPECT_EQ(rowText(r.screen(), 0), "Varnock Ship Class Editor") << pages;
    EXPECT_EQ(rowText(r.screen(), 2), label("Unit Number:", "     7")) << pages;
    EXPECT_EQ(rowText(r.screen(), 6), label("(d)  Weapon 2", "     6    Type 93 To")) << pages;
  }
}

}  // namespace
}  // namespace morlit
