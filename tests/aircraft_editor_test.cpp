/*
 * Runs the aircraft editor on a scratch scenario file with scripted keys and checks what it draws
 * and what it writes. A test pokes the bytes it needs into the file, starts a rig on it, queues
 * keys and calls run. Without a final "q" the run gives false and leaves the screen as it stood
 * when the keys ran out. Editing cases go through a shared helper that is told the aircraft, the
 * key, the entry, and the offset and bytes expected.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "editors/editors.h"
#include "scenario/layout.h"
#include "support.h"

namespace morlit {
namespace {

namespace L = layout;
using test::colourAt;
using test::Rig;
using test::rowText;
using test::ScratchFile;
using test::text;
using test::textIs;

// Slots are 14 bytes wide and the number is used directly, so aircraft 1 starts 14 bytes past the
// table's offset.
std::uint32_t nameAt(int n) { return L::kAircraftName + 14 * n; }

using AircraftRig = test::ModuleRig<editAircraft>;

TEST(AircraftEditor, RecordScreenReadsTheAircraftAtItsOffsets) {
  ScratchFile f(test::distinctScenario());
  const int n = 9;
  // The zero is added by hand so that the name ends here and not somewhere in the slot's earlier
  // bytes.
  f.pokeText(nameAt(n), std::string("Zeke A6M2") + '\0');
  f.poke(L::kAircraftRole + n, {3});
  f.poke(L::kAircraftManeuver + n, {11});
  f.poke(L::kAircraftGuns + n, {22});
  f.poke(L::kAircraftBombLoad + n, {33});
  f.poke(L::kAircraftRange + n, {44});
  f.poke(L::kAircraftDurability + n, {0});
  f.poke(L::kAircraftCost + n, {66});
  f.poke(L::kAircraftDelay + n, {4});
  AircraftRig rig(f);
  rig.keyboard.type("s").line("9");
  EXPECT_FALSE(rig.run());
  const Screen& s = rig.screen;

  EXPECT_TRUE(textIs(s, 0, 0, "Varnock Aircraft Editor", 11));
  EXPECT_TRUE(textIs(s, 2, 0, "Aircraft Number", 11));
  EXPECT_TRUE(textIs(s, 2, 20, "     9", 15));
  struct Row {
    int row;
    const char* label;
    const char* value;
  } rows[] = {
      {3, "(a)  Aircraft Name:", "Zeke A6M2"},
      // The role's text only, not its number.
      {4, "(b)  Role:", "Torpedo Bomber"},
      {5, "(c)  Manuever:", "    11"},
      {6, "(d)  Guns:", "    22"},
      {7, "(e)  Bomb Load:", "    33"},
      {8, "(f)  Range:", "    44"},
      {9, "(g)  Durability:", "     0"},
      // Cost above delay, though the delay's table comes first in the file.
      {10, "(h)  Cost:", "    66"},
      {11, "(i)  Delay:", "     4"},
  };
  for (const auto& r : rows) {
    EXPECT_TRUE(textIs(s, r.row, 0, r.label, 11)) << r.label;
    EXPECT_TRUE(textIs(s, r.row, 20, r.value, 15)) << r.label;
    // Row text has its trailing blanks cut, so equality from column 20 on means that nothing
    // follows the value.
    EXPECT_EQ(rowText(s, r.row).substr(20), r.value) << r.label;
    // The blank text of 59 spaces comes first.
    EXPECT_TRUE(textIs(s, r.row, 40, std::string(39, ' '), 15)) << r.label;
    // The blank text covers columns 20 to 78, since 20 + 59 = 79, and the last column keeps its
    // grey.
    EXPECT_EQ(colourAt(s, r.row, 79), 7) << r.label;
  }
  const char* commands[] = {"(n)  Next Plane", "(l)  Last Plane", "(s)  Select Unit by Number",
                            "(v)  View Unit Number List", "(q)  Quit"};
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(textIs(s, 14 + i, 0, commands[i], 14)) << commands[i];
  // No row for a pool quantity, and nothing else.
  for (int r : {1, 12, 13, 19, 20, 21, 22, 23, 24}) EXPECT_EQ(rowText(s, r), "") << r;
}

TEST(AircraftEditor, RoleTexts) {
  struct Case {
    std::uint8_t code;
    const char* text;
  } cases[] = {
      {0, "Fighter"},
      {1, "Fighter-Bomber"},
      {2, "Dive Bomber"},
      {3, "Torpedo Bomber"},
      {4, "Tactical Bomber"},
      {5, "Heavy Bomber"},
      {6, "Transport"},
      {7, "Patrol"},
      {8, ""},
      {255, ""},
  };
  for (const auto& c : cases) {
    ScratchFile f(test::distinctScenario());
    f.poke(L::kAircraftRole + 1, {c.code});
    AircraftRig rig(f);
    EXPECT_FALSE(rig.run());
    std::string shown = c.text;
    // Padded to 20 so that the blanks after a short text are compared too. For codes above 7 the
    // whole field must be blank.
    shown.resize(20, ' ');
    EXPECT_EQ(text(rig.screen, 4, 0, 40), "(b)  Role:          " + shown) << int(c.code);
    EXPECT_TRUE(textIs(rig.screen, 4, 20, shown, 15)) << int(c.code);
  }
}

// Only the upper end is limited, to 7 for the role and 255 for the other numbers. A negative entry
// keeps its low byte: -1 is stored as 255, -2 as 254, -256 as 0 and -255 as 1.
TEST(AircraftEditor, EditsWriteExactlyTheirBytes) {
  const int n = 5;
  struct Case {
    const char* key;
    std::string entry;
    std::uint32_t offset;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"a", "Kate", nameAt(n), {'K', 'a', 't', 'e', 0}},
      {"a",
       "ABCDEFGHIJKLM",
       nameAt(n),
       {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 0}},
      // Cut to 13 characters, always with the terminator: the slot's last
      // byte and the next name stay.
      {"a",
       "ABCDEFGHIJKLMNOPQRST",
       nameAt(n),
       {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 0}},
      {"a", "", nameAt(n), {0}},
      {"b", "8", L::kAircraftRole + n, {7}},
      {"b", "0", L::kAircraftRole + n, {0}},
      {"b", "-1", L::kAircraftRole + n, {255}},
      {"b", "6", L::kAircraftRole + n, {6}},
      {"c", "256", L::kAircraftManeuver + n, {255}},
      {"c", "-1", L::kAircraftManeuver + n, {255}},
      {"c", "-256", L::kAircraftManeuver + n, {0}},
      {"d", "300", L::kAircraftGuns + n, {255}},
      {"d", "0", L::kAircraftGuns + n, {0}},
      {"e", "32767", L::kAircraftBombLoad + n, {255}},
      {"e", "-32767", L::kAircraftBombLoad + n, {1}},
      {"f", "200", L::kAircraftRange + n, {200}},
      {"f", "-255", L::kAircraftRange + n, {1}},
      {"g", "1000", L::kAircraftDurability + n, {255}},
      {"h", "70", L::kAircraftCost + n, {70}},
      {"h", "256", L::kAircraftCost + n, {255}},
      {"i", "3", L::kAircraftDelay + n, {3}},
      {"i", "-2", L::kAircraftDelay + n, {254}},
      {"I", "9", L::kAircraftDelay + n, {9}},
  };
  for (const auto& c : cases)
    test::expectEdit<AircraftRig>(test::distinctScenario(), n, c.key, c.entry, c.offset, c.bytes);
}

TEST(AircraftEditor, RedrawShowsWhatWasStored) {
  ScratchFile f(test::emptyScenario());
  AircraftRig rig(f);
  // Three edits in one run: role 9 is stored as 7 and shows as "Patrol", the cost becomes 12, and
  // the name is cut after 13 characters.
  rig.keyboard.type("b").line("9").type("h").line("12").type("a").line("Betty G4M1 long name");
  EXPECT_FALSE(rig.run());
  EXPECT_TRUE(textIs(rig.screen, 3, 20, "Betty G4M1 lo ", 15));
  EXPECT_TRUE(textIs(rig.screen, 4, 20, "Patrol ", 15));
  EXPECT_TRUE(textIs(rig.screen, 10, 20, "    12", 15));
  // The delay stands right below the cost and must still be zero after the cost was changed.
  EXPECT_TRUE(textIs(rig.screen, 11, 20, "     0", 15));
  // The prompts and entries of the edits used these rows, and the redraw has to clear them.
  for (int r = 19; r <= 24; ++r) EXPECT_EQ(rowText(rig.screen, r), "") << r;
}

TEST(AircraftEditor, FullSlotWithoutTerminatorShowsFourteenCharacters) {
  ScratchFile f(test::distinctScenario());
  // Fills the slot to its last byte. The editor's own entry stores at most 13 characters and a
  // zero, so this state has to be poked in.
  f.pokeText(nameAt(1), "ABCDEFGHIJKLMN");
  // Reading past the first slot would show "Next" right behind the N.
  f.pokeText(nameAt(2), std::string("Next") + '\0');
  AircraftRig rig(f);
  rig.keyboard.type("v");
  EXPECT_FALSE(rig.run());
  EXPECT_EQ(rowText(rig.screen, 1), "     1    ABCDEFGHIJKLMN");

  AircraftRig screen(f);
  EXPECT_FALSE(screen.run());
  EXPECT_EQ(rowText(screen.screen, 3), "(a)  Aircraft Name: ABCDEFGHIJKLMN");
}

TEST(AircraftEditor, PromptsAndEntryRows) {
  struct Case {
    const char* key;
    // Pairs of a row and its text. The role needs three rows and so starts one row higher and
    // takes its entry one row lower than the others.
    std::vector<std::pair<int, std::string>> prompt;
    int colour;
    int entryRow;
  } cases[] = {
      {"a", {{20, "Enter new aircraft name"}}, 15, 21},
      {"b",
       {{19, "Enter new role: 0-Fighter  1-Fighter Bomber  2-Dive Bomber"},
        {20, "3-Torpedo Bomber  4-Tactical Bomber  5-Heavy Bomber"},
        {21, "6-Transport  7-Patrol"}},
       10,
       22},
      {"c", {{20, "Enter new manuever level:"}}, 15, 21},
      {"d", {{20, "Enter new gun level:"}}, 15, 21},
      {"e", {{20, "Enter new bomb load:"}}, 15, 21},
      {"f", {{20, "Enter new range:"}}, 15, 21},
      {"g", {{20, "Enter new durability rating:"}}, 15, 21},
      {"h", {{20, "Enter new cost:"}}, 15, 21},
      {"i", {{20, "Enter new delay in weeks:"}}, 15, 21},
  };
  for (const auto& c : cases) {
    ScratchFile f(test::emptyScenario());
    AircraftRig rig(f);
    rig.keyboard.type(c.key);
    EXPECT_FALSE(rig.run());
    for (const auto& [row, line] : c.prompt) {
      EXPECT_EQ(rowText(rig.screen, row), line) << c.key;
      EXPECT_TRUE(textIs(rig.screen, row, 0, line, c.colour)) << c.key;
    }
    EXPECT_EQ(rowText(rig.screen, c.entryRow), "?") << c.key;
    // The cursor must wait on the row of the question mark, where the entry is typed.
    EXPECT_EQ(rig.keyboard.lastCursor().row, c.entryRow) << c.key;
  }
}

TEST(AircraftEditor, PoolQuantityKeyIsNotOffered) {
  ScratchFile f(test::distinctScenario());
  const auto before = f.bytes();
  AircraftRig rig(f);
  // Not one of these keys is a command here. If one did open a prompt, the line that follows would
  // be stored as its value and change the file.
  rig.keyboard.type("jJkmoprtuwz0").line("123");
  EXPECT_FALSE(rig.run());
  EXPECT_EQ(f.bytes(), before);
  EXPECT_TRUE(textIs(rig.screen, 0, 0, "Varnock Aircraft Editor", 11));
  EXPECT_TRUE(textIs(rig.screen, 2, 20, "     1", 15));
  for (int r = 19; r <= 24; ++r) EXPECT_EQ(rowText(rig.screen, r), "") << r;
}

TEST(AircraftEditor, SelectPromptAndEntryRow) {
  ScratchFile f(test::emptyScenario());
  AircraftRig rig(f);
  rig.keyboard.type("s");
  EXPECT_FALSE(rig.run());
  // In the white that the record screen's values left set.
  EXPECT_TRUE(textIs(rig.screen, 23, 0, "Enter Aircraft Number", 15));
  EXPECT_EQ(rowText(rig.screen, 23), "Enter Aircraft Number");
  EXPECT_EQ(rowText(rig.screen, 24), "?");
  EXPECT_EQ(rig.keyboard.lastCursor().row, 24);
  // The last command is still on row 18, so the prompt on the bottom rows did not scroll the
  // screen.
  EXPECT_TRUE(textIs(rig.screen, 18, 0, "(q)  Quit", 14));
}

// Going forward from 99 wraps to 1, going back from 1 stays, and selected numbers are brought into
// 1 to 99.
TEST(AircraftEditor, ChangingTheAircraft) {
  struct Case {
    std::vector<std::string> script;  // batches; a line ends with "\r"
    int shown;
  } cases[] = {
      {{"l"}, 1},        {{"n"}, 2},         {{"N"}, 2},           {{"s", "99\r", "n"}, 1},
      {{"s", "0\r"}, 1}, {{"s", "-1\r"}, 1}, {{"s", "100\r"}, 99}, {{"s", "40\r", "l"}, 39},
  };
  for (const auto& c : cases) {
    ScratchFile f(test::distinctScenario());
    for (int n = 1; n <= 99; ++n) f.pokeText(nameAt(n), "Plane" + std::to_string(n) + '\0');
    AircraftRig rig(f);
    for (const auto& batch : c.script) rig.keyboard.type(batch);
    EXPECT_FALSE(rig.run());
    EXPECT_TRUE(textIs(rig.screen, 2, 20, intField(static_cast<std::int16_t>(c.shown)), 15))
        << c.script.back();
    // The space after the number keeps "Plane1" from matching "Plane10".
    EXPECT_TRUE(textIs(rig.screen, 3, 20, "Plane" + std::to_string(c.shown) + " ", 15))
        << c.script.back();
  }
}

ScratchFile listFixture() {
  ScratchFile f(test::distinctScenario());
  // The longest name, "Plane99", takes 8 bytes with its zero, so no name reaches the next slot.
  for (int n = 1; n <= 99; ++n) f.pokeText(nameAt(n), "Plane" + std::to_string(n) + '\0');
  return f;
}

TEST(AircraftEditor, NumberListHasFivePages) {
  ScratchFile f = listFixture();
  // Pages hold 22 aircraft. The last would run to 89 + 21 = 110 and is cut at 99, which leaves 11
  // lines and puts its prompt on row 12.
  const int firsts[] = {1, 23, 45, 67, 89};
  for (int page = 0; page < 5; ++page) {
    AircraftRig rig(f);
    rig.keyboard.type("v");
    // The capital Q turns the page like another key: it does not leave this list.
    for (int i = 0; i < page; ++i) rig.keyboard.type(i % 2 ? "x" : "Q");
    EXPECT_FALSE(rig.run());
    const Screen& s = rig.screen;
    int first = firsts[page], last = std::min(first + 21, 99);
    for (int n = first; n <= last; ++n) {
      std::string number = intField(static_cast<std::int16_t>(n));
      std::string name = "Plane" + std::to_string(n);
      EXPECT_TRUE(textIs(s, n - first + 1, 0, number, 11)) << n;
      EXPECT_TRUE(textIs(s, n - first + 1, 10, name, 11)) << n;
      EXPECT_EQ(rowText(s, n - first + 1), number + "    " + name) << n;
    }
    int promptRow = last - first + 2;
    EXPECT_TRUE(
        textIs(s, promptRow, 0, "Press (s) to select a unit or any other key to continue", 14))
        << page;
    EXPECT_EQ(rowText(s, 0), "");
    for (int r = promptRow + 1; r < kRows; ++r) EXPECT_EQ(rowText(s, r), "") << r;
  }
}

TEST(AircraftEditor, NumberListSelectsOnAnyPage) {
  ScratchFile f = listFixture();
  for (int page = 0; page < 5; ++page) {
    // The first rig stops at the prompt to check its rows, and the second goes through the same
    // pages and completes the selection.
    AircraftRig prompt(f);
    prompt.keyboard.type("v");
    for (int i = 0; i < page; ++i) prompt.keyboard.type("x");
    prompt.keyboard.type("S");
    EXPECT_FALSE(prompt.run());
    EXPECT_EQ(rowText(prompt.screen, 23), "Enter Aircraft Number") << page;
    EXPECT_EQ(rowText(prompt.screen, 24), "?") << page;

    AircraftRig rig(f);
    rig.keyboard.type("v");
    for (int i = 0; i < page; ++i) rig.keyboard.type("x");
    rig.keyboard.type("s").line("42");
    EXPECT_FALSE(rig.run());
    EXPECT_TRUE(textIs(rig.screen, 2, 20, "    42", 15)) << page;
    EXPECT_TRUE(textIs(rig.screen, 3, 20, "Plane42", 15)) << page;
  }
}

TEST(AircraftEditor, NumberListEndsOnTheCurrentAircraft) {
  ScratchFile f = listFixture();
  const auto before = f.bytes();
  AircraftRig rig(f);
  rig.keyboard.type("s").line("17").type("v");
  // The list takes all five keys, one for each page, and the fifth returns to the record screen.
  // No "q" is left to end the editor, so run gives false.
  for (int page = 0; page < 5; ++page) rig.keyboard.type("q");
  EXPECT_FALSE(rig.run());
  EXPECT_TRUE(textIs(rig.screen, 0, 0, "Varnock Aircraft Editor", 11));
  EXPECT_TRUE(textIs(rig.screen, 2, 20, "    17", 15));
  EXPECT_TRUE(textIs(rig.screen, 3, 20, "Plane17", 15));
  EXPECT_EQ(f.bytes(), before);
}

TEST(AircraftEditor, QuitClosesItsHandle) {
  ScratchFile f(test::emptyScenario());
  // Taken before the rig exists but compared while it is still alive, so the editor itself must
  // have closed what it opened.
  const int open = test::openFileCount();
  AircraftRig rig(f);
  rig.keyboard.type("q");
  EXPECT_TRUE(rig.run());
  EXPECT_EQ(test::openFileCount(), open);
}

}  // namespace
}  // namespace morlit
