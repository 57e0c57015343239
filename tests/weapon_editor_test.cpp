/*
 * Drives the weapon editor with scripted keystrokes against a scratch scenario file, then checks
 * the screen it drew or the bytes it left. A test fills a ScratchFile, queues keys on the Rig's
 * keyboard and calls runWeapons. The keys must be queued before the run, because the editor runs
 * until it quits or the script is used up. Scripts without a quit key end while the editor waits
 * for input, so the screen stays as the user would see it at that point. Expected rows are built
 * by at20 and listRow in the same trimmed form that rowText returns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editors/editors.h"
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

// Runs editWeapon until "q" (true) or until the script runs out (false).
bool runWeapons(Rig& rig, const ScratchFile& file) {
  return test::runsToEnd([&] { editWeapon(rig.hw, file.path()); });
}

// A row as rowText gives it: the label, the value from column 20.
std::string at20(std::string label, std::string_view value) {
  // Rows come back from rowText without trailing blanks, so a label with no value must stay
  // unpadded or the comparison would fail.
  if (value.empty()) return label;
  // The longest label used, "(a)  Weapon Name:", has 17 characters. A label over 20 would be cut
  // by this resize.
  label.resize(20, ' ');
  return label + std::string(value);
}

using test::bytesOf;
using test::withNul;

// Weapon numbers index the name table directly, with nothing subtracted: weapon 1 sits one slot
// width after kWeaponName. The one-byte fields follow the same rule, as in kWeaponWarhead + 12.
std::uint32_t nameAt(int n) {
  return layout::kWeaponName + static_cast<std::uint32_t>(n) * layout::kWeaponNameWidth;
}

// Weapon 12 with every field set; its name fills the slot, and weapon 13's
// name follows it directly.
ScratchFile weapon12Fixture() {
  ScratchFile f(test::emptyScenario());
  // These 15 characters leave no room for a terminating NUL. Code that looked only for a NUL would
  // run on into "Type 91 Mod 2", which is why the next slot is filled too.
  f.pokeText(nameAt(12), "Long Lance Mk93");
  f.poke(nameAt(13), withNul("Type 91 Mod 2"));
  f.poke(layout::kWeaponWarhead + 12, {200});
  f.poke(layout::kWeaponRange + 12, {15});
  f.poke(layout::kWeaponFlak + 12, {0});
  // 255 is expected on screen as 255, so the byte has to be read as unsigned; a signed read would
  // show -1.
  f.poke(layout::kWeaponAccuracy + 12, {255});
  f.poke(layout::kWeaponType + 12, {2});
  return f;
}

TEST(WeaponEditor, RecordScreenShowsTheFileWithItsColours) {
  Rig rig;
  ScratchFile file = weapon12Fixture();
  // The first key opens the number prompt and the line answers it. The script then ends, leaving
  // weapon 12's record on screen.
  rig.keyboard.type("s").line("12");
  EXPECT_FALSE(runWeapons(rig, file));
  const auto& s = rig.screen;
  const std::string expected[25] = {
      "Varnock Weapon Editor",
      "",
      at20("Weapon Number", "    12"),
      at20("(a)  Weapon Name:", "Long Lance Mk93"),
      at20("(b)  Warhead:", "   200"),
      at20("(c)  Range:", "    15"),
      at20("(d)  Flak:", "     0"),
      at20("(e)  Accuracy:", "   255"),
      at20("(f)  Type:", "Torpedo"),
      "",
      "",
      "",
      "",
      "",
      "(n)  Next Weapon",
      "(l)  Last Weapon",
      "(s)  Select Weapon by Number",
      "(v)  View Weapon Number List",
      "(q)  Quit",
      "",
      "",
      "",
      "",
      "",
      "",
  };
  // All 25 rows are compared, blank ones included, so stray text anywhere on the screen fails the
  // test.
  for (int r = 0; r < 25; ++r) EXPECT_EQ(rowText(s, r), expected[r]) << "row " << r;

  EXPECT_TRUE(textIs(s, 0, 0, "Varnock Weapon Editor", 11));
  EXPECT_TRUE(textIs(s, 2, 0, "Weapon Number", 11));
  // Numbers are right-aligned in a field of six, here columns 20 to 25.
  EXPECT_TRUE(textIs(s, 2, 20, "    12", 15));
  EXPECT_TRUE(textIs(s, 3, 0, "(a)  Weapon Name:", 11));
  EXPECT_TRUE(textIs(s, 8, 0, "(f)  Type:", 11));
  EXPECT_TRUE(textIs(s, 8, 20, "Torpedo", 15));
  EXPECT_TRUE(textIs(s, 14, 0, "(n)  Next Weapon", 14));
  EXPECT_TRUE(textIs(s, 18, 0, "(q)  Quit", 14));
  // Each value row is blanked with 59 white spaces from column 20 first.
  for (int r = 3; r <= 8; ++r) {
    // Columns 20 to 78 are the 59 blanked cells (20 + 59 = 79), so 78 is the last one in the value
    // colour and 79 keeps colour 7.
    EXPECT_EQ(colourAt(s, r, 78), 15) << "row " << r;
    EXPECT_EQ(colourAt(s, r, 79), 7) << "row " << r;
  }
  // The number row is not blanked like the rows below it: its field ends at column 25, and column
  // 26 still has colour 7.
  EXPECT_EQ(colourAt(s, 2, 26), 7);
}

// Type 2 is missing here because the record screen test already expects "Torpedo" for it. Types 7
// and 255 have no text, so their row is the bare label.
TEST(WeaponEditor, TypeTexts) {
  struct Case {
    std::uint8_t type;
    std::string shown;
  } cases[] = {
      {0, "Bomb"}, {1, "Air Torpedo"}, {3, "Gun"}, {4, "Dual Purpose Gun"},
      {5, "Flak"}, {6, "ASW"},         {7, ""},    {255, ""},
  };
  for (const auto& c : cases) {
    Rig rig;
    ScratchFile file(test::emptyScenario());
    // Weapon 1 is the one shown at the start, so its type is set and no key is needed.
    file.poke(layout::kWeaponType + 1, {c.type});
    EXPECT_FALSE(runWeapons(rig, file));
    EXPECT_EQ(rowText(rig.screen, 8), at20("(f)  Type:", c.shown)) << int(c.type);
  }
}

// Numbers are capped at the top only: 250 for the warhead, 255 for range, flak and accuracy, 5 for
// the type. Negative entries are not raised to 0 but stored as their low byte, so -1 gives 255, -2
// gives 254 and -256 gives 0. A name under 15 characters is written with a NUL after it, one of 15
// without, and a longer one is cut to 15. An empty name writes a single NUL.
TEST(WeaponEditor, FieldEntriesWriteExactlyTheirBytes) {
  struct Case {
    int weapon;
    char key;
    std::string entry;
    std::uint32_t offset;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {12, 'b', "251", layout::kWeaponWarhead + 12, {250}},
      {12, 'b', "32767", layout::kWeaponWarhead + 12, {250}},
      {12, 'b', "250", layout::kWeaponWarhead + 12, {250}},
      {12, 'b', "0", layout::kWeaponWarhead + 12, {0}},
      {12, 'b', "-1", layout::kWeaponWarhead + 12, {255}},
      {12, 'b', "-256", layout::kWeaponWarhead + 12, {0}},
      {1, 'c', "300", layout::kWeaponRange + 1, {255}},
      {1, 'c', "255", layout::kWeaponRange + 1, {255}},
      {1, 'c', "-1", layout::kWeaponRange + 1, {255}},
      {99, 'c', "0", layout::kWeaponRange + 99, {0}},
      {99, 'd', "256", layout::kWeaponFlak + 99, {255}},
      {99, 'd', "-256", layout::kWeaponFlak + 99, {0}},
      {12, 'd', "42", layout::kWeaponFlak + 12, {42}},
      {12, 'e', "1000", layout::kWeaponAccuracy + 12, {255}},
      {12, 'e', "-2", layout::kWeaponAccuracy + 12, {254}},
      {12, 'e', "0", layout::kWeaponAccuracy + 12, {0}},
      {12, 'f', "6", layout::kWeaponType + 12, {5}},
      {12, 'f', "5", layout::kWeaponType + 12, {5}},
      {12, 'f', "0", layout::kWeaponType + 12, {0}},
      {12, 'f', "-1", layout::kWeaponType + 12, {255}},
      {12, 'a', "Mk 14", nameAt(12), withNul("Mk 14")},
      {12, 'a', "", nameAt(12), {0}},
      {12, 'a', "Type 95 Mod 2 A", nameAt(12), bytesOf("Type 95 Mod 2 A")},
      {12, 'a', "Type 95 Mod 2 Oxygen", nameAt(12), bytesOf("Type 95 Mod 2 O")},
      {99, 'a', "Fourteen chars", nameAt(99), withNul("Fourteen chars")},
      {99, 'a', "Fifteen letters!", nameAt(99), bytesOf("Fifteen letters")},
  };
  // No byte of the fill is a result of any case, so every write shows.
  const std::vector<std::uint8_t> fill(layout::kScenarioSize, 0xE7);
  for (const auto& c : cases)
    test::expectEdit<test::ModuleRig<editWeapon>>(fill, c.weapon, std::string(1, c.key), c.entry,
                                                  c.offset, c.bytes);
}

TEST(WeaponEditor, EditIsShownFromTheFileAfterwards) {
  Rig rig;
  ScratchFile file = weapon12Fixture();
  // The range and name entries both apply to weapon 12, since finishing an entry leaves the
  // current weapon unchanged.
  rig.keyboard.type("s").line("12").type("c").line("300").type("a").line("Type 95 Mod 2 Oxygen");
  EXPECT_FALSE(runWeapons(rig, file));
  EXPECT_EQ(rowText(rig.screen, 3), at20("(a)  Weapon Name:", "Type 95 Mod 2 O"));
  EXPECT_EQ(rowText(rig.screen, 5), at20("(c)  Range:", "   255"));
  // Rows 20 and 21 held the prompt and the typed entry; both must be blank again once the entry is
  // finished.
  EXPECT_EQ(rowText(rig.screen, 20), "");
  EXPECT_EQ(rowText(rig.screen, 21), "");
}

// Each script stops right after the field key, so the editor is still waiting at its prompt when
// the screen is read. The warhead differs from the other fields: it has no prompt text, and its
// question mark is on row 19 instead of 21.
TEST(WeaponEditor, PromptsAndEntryRows) {
  struct Line {
    int row;
    std::string text;
    std::uint8_t colour;
  };
  struct Case {
    char key;
    std::vector<Line> lines;
    int entryRow;
  } cases[] = {
      {'a', {{20, "Enter new weapon name", 15}}, 21},
      {'b', {}, 19},
      {'c', {{20, "Enter new range:", 15}}, 21},
      {'d', {{20, "Enter new flak level:", 15}}, 21},
      {'e', {{20, "Enter new accuracy:", 15}}, 21},
      {'f',
       {{19, "Enter new type: 0-Bomb 1-Air Torpedo 2-Torpedo", 10},
        {20, "3-Gun  4-Dual Purpose Gun  5-Flak", 10}},
       21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("key ") + c.key);
    Rig rig;
    ScratchFile file(test::emptyScenario());
    rig.keyboard.type(std::string(1, c.key));
    EXPECT_FALSE(runWeapons(rig, file));
    for (const auto& l : c.lines) {
      EXPECT_EQ(rowText(rig.screen, l.row), l.text);
      EXPECT_TRUE(textIs(rig.screen, l.row, 0, l.text, l.colour));
    }
    EXPECT_EQ(rowText(rig.screen, c.entryRow), "?");
    // Whatever row of the prompt area the case does not list must be blank, so leftover or
    // misplaced prompt text is caught as well.
    for (int r = 19; r <= 24; ++r) {
      bool used = r == c.entryRow;
      for (const auto& l : c.lines) used = used || l.row == r;
      if (!used) {
        EXPECT_EQ(rowText(rig.screen, r), "") << "row " << r;
      }
    }
    // The record screen stays above the prompt area.
    EXPECT_EQ(rowText(rig.screen, 18), "(q)  Quit");
  }
}

// The two ends behave differently: (n) on weapon 99 wraps round to 1, while (l) on weapon 1 stays
// there. Selected numbers are forced into 1 to 99. The entry 2147483647 must give 99: cut to 16
// bits first, it would be -1 and end up as 1.
TEST(WeaponEditor, CommandsChangeTheWeapon) {
  struct Case {
    std::vector<std::string> script;  // menu keys and entry lines, one batch each
    std::string shown;
  } cases[] = {
      {{"l"}, "     1"},
      {{"n"}, "     2"},
      {{"s", "99\r", "n"}, "     1"},
      {{"s", "99\r", "l"}, "    98"},
      {{"s", "0\r"}, "     1"},
      {{"s", "-5\r"}, "     1"},
      {{"s", "100\r"}, "    99"},
      {{"s", "2147483647\r"}, "    99"},
      {{"S", "40\r"}, "    40"},
      // Keys that are not commands are ignored.
      {{"g", "z", "1", "n"}, "     2"},
  };
  for (const auto& c : cases) {
    Rig rig;
    ScratchFile file(test::emptyScenario());
    for (const auto& batch : c.script) rig.keyboard.type(batch);
    EXPECT_FALSE(runWeapons(rig, file));
    EXPECT_EQ(test::text(rig.screen, 2, 20, 6), c.shown) << testing::PrintToString(c.script);
    EXPECT_EQ(rowText(rig.screen, 0), "Varnock Weapon Editor");
  }
}

// The number takes six columns and four blanks follow, so names start at column 10. With an empty
// name those blanks are trimmed off again, as rowText does.
std::string listRow(int n, std::string_view name) {
  std::string row = intField(static_cast<std::int16_t>(n)) + "    " + std::string(name);
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

TEST(WeaponEditor, NumberListPagesThroughEveryWeapon) {
  Rig rig;
  ScratchFile file = weapon12Fixture();
  file.poke(nameAt(1), withNul("Type 99 Bomb"));
  file.poke(nameAt(99), withNul("Last Weapon"));
  auto& kb = rig.keyboard;
  // Selecting 40 first shows that the list opens at weapon 1 and not at the current weapon.
  kb.type("s").line("40").type("v");
  EXPECT_FALSE(runWeapons(rig, file));
  const auto& s = rig.screen;
  EXPECT_EQ(rowText(s, 0), "");
  EXPECT_EQ(rowText(s, 1), listRow(1, "Type 99 Bomb"));
  EXPECT_TRUE(textIs(s, 1, 0, "     1", 11));
  EXPECT_TRUE(textIs(s, 1, 10, "Type 99 Bomb", 11));
  // A full slot shows its 15 characters, not the next weapon's name.
  EXPECT_EQ(rowText(s, 12), listRow(12, "Long Lance Mk93"));
  EXPECT_EQ(rowText(s, 13), listRow(13, "Type 91 Mod 2"));
  EXPECT_EQ(rowText(s, 22), listRow(22, ""));
  EXPECT_TRUE(textIs(s, 23, 0, "Press (s) to select a weapon or any other key to continue", 14));
  EXPECT_EQ(rowText(s, 24), "");

  // Pages 2 to 4 start at 23, 45, 67 and end at 44, 66, 88.
  for (int first : {23, 45, 67}) {
    ScratchFile again = weapon12Fixture();
    Rig r2;
    r2.keyboard.type("v");
    // One key is queued for each page turned: one for the page from 23, two for 45, three for 67.
    for (int p = 23; p <= first; p += 22) r2.keyboard.type("x");
    EXPECT_FALSE(runWeapons(r2, again));
    EXPECT_EQ(rowText(r2.screen, 1), listRow(first, "")) << first;
    EXPECT_EQ(rowText(r2.screen, 22), listRow(first + 21, "")) << first;
    EXPECT_EQ(rowText(r2.screen, 23), "Press (s) to select a weapon or any other key to continue");
  }

  // The fifth page: weapons 89 to 99, the prompt on row 12.
  Rig last;
  // Four pages of 22 cover weapons 1 to 88, so the fourth key press brings up 89. The 11 weapons
  // left fill rows 1 to 11, and the prompt follows them directly.
  last.keyboard.type("s").line("40").type("v").type("x").type("x").type("x").type("x");
  EXPECT_FALSE(runWeapons(last, file));
  EXPECT_EQ(rowText(last.screen, 1), listRow(89, ""));
  EXPECT_EQ(rowText(last.screen, 11), listRow(99, "Last Weapon"));
  EXPECT_TRUE(
      textIs(last.screen, 12, 0, "Press (s) to select a weapon or any other key to continue", 14));
  EXPECT_EQ(rowText(last.screen, 13), "");

  // Past the last page: the weapon that was current before.
  Rig back;
  back.keyboard.type("s").line("12").type("v");
  // Four of these keys turn pages; the fifth leaves the last page and returns to the record
  // screen.
  for (int p = 0; p < 5; ++p) back.keyboard.type("x");
  EXPECT_FALSE(runWeapons(back, file));
  EXPECT_EQ(rowText(back.screen, 2), at20("Weapon Number", "    12"));
  EXPECT_EQ(rowText(back.screen, 3), at20("(a)  Weapon Name:", "Long Lance Mk93"));
  EXPECT_EQ(rowText(back.screen, 8), at20("(f)  Type:", "Torpedo"));
  EXPECT_TRUE(textIs(back.screen, 0, 0, "Varnock Weapon Editor", 11));
}

TEST(WeaponEditor, ListSelectAsksForTheWeaponOverTheList) {
  Rig rig;
  ScratchFile file = weapon12Fixture();
  file.poke(nameAt(1), withNul("Type 99 Bomb"));
  // The script stops at the number prompt on the second page, weapons 23 to 44. After the scroll
  // weapon 23 is on row 0 instead of row 1, and the page prompt on row 22 instead of 23.
  rig.keyboard.type("v").type("x").type("s");
  EXPECT_FALSE(runWeapons(rig, file));
  const auto& s = rig.screen;
  // The blank text below the prompt scrolled the page up one row.
  EXPECT_EQ(rowText(s, 0), listRow(23, ""));
  EXPECT_EQ(rowText(s, 21), listRow(44, ""));
  EXPECT_EQ(rowText(s, 22), "Press (s) to select a weapon or any other key to continue");
  EXPECT_EQ(rowText(s, 23), "Enter Weapon Number");
  EXPECT_EQ(rowText(s, 24), "?");

  // A number entered from the list leads straight to that weapon's record screen, with no further
  // key.
  Rig chosen;
  chosen.keyboard.type("v").type("s").line("12");
  EXPECT_FALSE(runWeapons(chosen, file));
  EXPECT_EQ(rowText(chosen.screen, 2), at20("Weapon Number", "    12"));
  EXPECT_EQ(rowText(chosen.screen, 3), at20("(a)  Weapon Name:", "Long Lance Mk93"));
}

TEST(WeaponEditor, QuitClosesTheModulesHandle) {
  Rig rig;
  ScratchFile file(test::emptyScenario());
  // Counted after the scratch file exists, so a handle it may hold is in both counts and only the
  // editor's own can make a difference.
  int before = test::openFileCount();
  rig.keyboard.type("q");
  // This is the one run here that has to end by the quit key and not by the script running out.
  EXPECT_TRUE(runWeapons(rig, file));
  EXPECT_EQ(test::openFileCount(), before);
}

}  // namespace
}  // namespace morlit
