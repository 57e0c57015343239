/*
 * Drives the base editor from a scripted keyboard and checks what it leaves on the screen and in a
 * scratch scenario file. A test pokes the file at layout offsets, queues keys, runs the editor and
 * then reads the screen, the cursor or the file's bytes. Where the script ends without the
 * quitting "q", run() is expected to return false, and the screen then still shows the last thing
 * drawn. The list tests share one fixture, in which a base's number decides its name and owner
 * code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "editors/base_list.h"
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

// Names stand in 15-byte slots counted from number 0, so base 1 starts 15 bytes into the table and
// base 7 starts 105 bytes in.
std::uint32_t nameAt(int b) { return L::kBaseName + 15 * b; }

using BaseRig = test::ModuleRig<editBase>;

// Each field gets a different value, so a read at a wrong offset shows up. Fuel is a signed word
// with its low byte first, two bytes a base: base 7 is at 2 * 7 = 14, and 9C FF is 0xFF9C, or
// -100. The other numbers take one byte a base.
TEST(BaseEditor, RecordScreenReadsTheBaseAtItsOffsets) {
  ScratchFile f(test::distinctScenario());
  f.pokeText(nameAt(7), std::string("Rabaul") + '\0');
  f.poke(L::kBaseOwner + 7, {10});
  f.poke(L::kBaseCapacity + 7, {200});
  f.poke(L::kBaseFuel + 14, {0x9C, 0xFF});  // -100
  f.poke(L::kBasePositionX + 7, {45});
  f.poke(L::kBasePositionY + 7, {33});
  f.poke(L::kBaseDamage + 7, {12});
  BaseRig rig(f);
  rig.keyboard.type("s").line("7");
  EXPECT_FALSE(rig.run());
  const Screen& s = rig.screen;

  EXPECT_TRUE(textIs(s, 0, 0, "Varnock Base Editor", 11));
  EXPECT_TRUE(textIs(s, 2, 0, "Base Number", 11));
  EXPECT_TRUE(textIs(s, 2, 20, "     7", 15));
  struct Row {
    int row;
    const char* label;
    const char* value;
  } rows[] = {
      {3, "(a)  Base Name:", "Rabaul"},  {4, "(b)  Owner:", "    10"},
      {5, "(c)  Capacity:", "   200"},   {6, "(d)  Fuel:", "  -100"},
      {7, "(x)  X Location:", "    45"}, {8, "(y)  Y Location:", "    33"},
      {9, "(g)  Damage:", "    12"},
  };
  // Labels are in colour 11 and values in 15. A number fills a field six wide from column 20, so
  // it ends at column 25.
  for (const auto& r : rows) {
    EXPECT_TRUE(textIs(s, r.row, 0, r.label, 11)) << r.label;
    EXPECT_TRUE(textIs(s, r.row, 20, r.value, 15)) << r.label;
  }
  // The owner's text starts at column 30: six columns of number from column 20, then four spaces.
  EXPECT_TRUE(textIs(s, 4, 30, "Inactive Axis", 15));
  EXPECT_EQ(rowText(s, 4), "(b)  Owner:             10    Inactive Axis");
  // The blank text of 59 spaces stands on rows 3 to 6 only.
  for (int r = 3; r <= 6; ++r) {
    // 59 spaces from column 20 end at column 78. The last 34 of them are checked here by their
    // colour, and column 79 must keep colour 7.
    EXPECT_TRUE(textIs(s, r, 45, std::string(34, ' '), 15)) << r;
    EXPECT_EQ(colourAt(s, r, 79), 7) << r;
  }
  // Column 26 is the first one after the number. Colour 7 there shows that no blank text was
  // written on these rows.
  for (int r = 7; r <= 9; ++r) EXPECT_EQ(colourAt(s, r, 26), 7) << r;

  const char* commands[] = {"(n)  Next Base", "(l)  Last Base", "(s)  Select Base by Number",
                            "(v)  View Base Number List", "(q)  Quit"};
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(textIs(s, 14 + i, 0, commands[i], 14)) << commands[i];
  for (int r : {1, 10, 11, 12, 13, 19, 20, 21, 22, 23, 24}) EXPECT_EQ(rowText(s, r), "") << r;
}

// Only codes 0, 1, 10 and 11 have a text; any other code shows its number alone. The expected text
// is padded to 20 characters, so the blanks after it are checked in colour 15 as well.
TEST(BaseEditor, OwnerTexts) {
  struct Case {
    std::uint8_t owner;
    const char* text;
  } cases[] = {{0, "Axis"},
               {1, "Allied"},
               {10, "Inactive Axis"},
               {11, "Inactive Allied"},
               {2, ""},
               {5, ""},
               {9, ""},
               {12, ""},
               {255, ""}};
  for (const auto& c : cases) {
    ScratchFile f(test::distinctScenario());
    f.poke(L::kBaseOwner + 1, {c.owner});
    BaseRig rig(f);
    EXPECT_FALSE(rig.run());
    std::string shown = c.text;
    shown.resize(20, ' ');
    EXPECT_TRUE(textIs(rig.screen, 4, 20, intField(c.owner) + "    " + shown, 15)) << int(c.owner);
  }
}

// Entries are fitted to a field before they are stored, and not in the same way for each field.
// Owner is held to 0..11, with unnamed codes such as 5 allowed; X and damage to 0..99, Y to 0..79.
// Fuel stops at 30000, which is 0x7530 and stored as 30 75. Capacity is capped at 255 but has no
// lower limit: the low byte is kept, so -1 becomes 255 and -256 becomes 0.
TEST(BaseEditor, EditsWriteExactlyTheirBytes) {
  struct Case {
    const char* key;
    std::string entry;
    std::uint32_t offset;
    // What must stand from the offset on. A name shorter than 15 characters brings its terminator,
    // so an empty entry writes a single 0.
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"a", "Lae", nameAt(5), {'L', 'a', 'e', 0}},
      {"a",
       "Port Moresby12",
       nameAt(5),
       {'P', 'o', 'r', 't', ' ', 'M', 'o', 'r', 'e', 's', 'b', 'y', '1', '2', 0}},
      // Fifteen characters fill the slot without a terminator.
      {"a",
       "ABCDEFGHIJKLMNO",
       nameAt(5),
       {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O'}},
      {"a",
       "ABCDEFGHIJKLMNOPQRST",
       nameAt(5),
       {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O'}},
      {"a", "", nameAt(5), {0}},
      {"b", "5", L::kBaseOwner + 5, {5}},
      {"b", "12", L::kBaseOwner + 5, {11}},
      {"b", "-1", L::kBaseOwner + 5, {0}},
      {"b", "10", L::kBaseOwner + 5, {10}},
      {"c", "300", L::kBaseCapacity + 5, {255}},
      {"c", "-1", L::kBaseCapacity + 5, {255}},
      {"c", "-256", L::kBaseCapacity + 5, {0}},
      {"c", "77", L::kBaseCapacity + 5, {77}},
      {"d", "30001", L::kBaseFuel + 10, {0x30, 0x75}},
      {"d", "30000", L::kBaseFuel + 10, {0x30, 0x75}},
      {"d", "-100", L::kBaseFuel + 10, {0x9C, 0xFF}},
      {"d", "-32767", L::kBaseFuel + 10, {0x01, 0x80}},
      {"d", "0", L::kBaseFuel + 10, {0, 0}},
      {"x", "0", L::kBasePositionX + 5, {0}},
      {"x", "-5", L::kBasePositionX + 5, {0}},
      {"x", "1", L::kBasePositionX + 5, {1}},
      {"x", "100", L::kBasePositionX + 5, {99}},
      {"y", "80", L::kBasePositionY + 5, {79}},
      {"y", "0", L::kBasePositionY + 5, {0}},
      {"y", "79", L::kBasePositionY + 5, {79}},
      {"g", "100", L::kBaseDamage + 5, {99}},
      {"g", "-1", L::kBaseDamage + 5, {0}},
      {"g", "0", L::kBaseDamage + 5, {0}},
  };
  for (const auto& c : cases)
    test::expectEdit<BaseRig>(test::distinctScenario(), 5, c.key, c.entry, c.offset, c.bytes);
}

// The editor opens on base 1, so no selection is needed. The three edits are typed in another
// order than their rows, and the screen must show the stored values with the prompt rows blank
// again.
TEST(BaseEditor, RedrawShowsWhatWasStored) {
  ScratchFile f(test::emptyScenario());
  BaseRig rig(f);
  rig.keyboard.type("d").line("-100").type("a").line("Truk").type("b").line("1");
  EXPECT_FALSE(rig.run());
  EXPECT_TRUE(textIs(rig.screen, 3, 20, "Truk ", 15));
  EXPECT_TRUE(textIs(rig.screen, 4, 20, "     1    Allied", 15));
  EXPECT_TRUE(textIs(rig.screen, 6, 20, "  -100", 15));
  for (int r = 19; r <= 24; ++r) EXPECT_EQ(rowText(rig.screen, r), "") << r;
}

// The script stops right after the command key, which leaves the prompt and the waiting "?" on the
// screen. Entry is on the row below the last prompt line: the owner prompt takes rows 20 and 21,
// so its entry is on row 22.
TEST(BaseEditor, PromptsAndEntryRows) {
  struct Case {
    const char* key;
    std::vector<std::pair<int, std::string>> prompt;
    int entryRow;
  } cases[] = {
      {"a", {{20, "Enter new base name"}}, 21},
      {"b",
       {{20, "Enter new owner: 0 - Axis  1 - Allied"},
        {21, "                 10 - Inactive Axis  11 - Inactive Allied"}},
       22},
      {"c", {{20, "Enter new capacity level:"}}, 21},
      {"d", {{20, "Enter new fuel:"}}, 21},
      {"x", {{22, "Enter New X Location"}}, 23},
      {"y", {{22, "Enter New Y Location"}}, 23},
      {"g", {{22, "Enter Damage Level"}}, 23},
  };
  for (const auto& c : cases) {
    ScratchFile f(test::emptyScenario());
    BaseRig rig(f);
    rig.keyboard.type(c.key);
    EXPECT_FALSE(rig.run());
    for (const auto& [row, line] : c.prompt) {
      EXPECT_EQ(rowText(rig.screen, row), line) << c.key;
      EXPECT_TRUE(textIs(rig.screen, row, 0, line, 15)) << c.key;
    }
    EXPECT_EQ(rowText(rig.screen, c.entryRow), "?") << c.key;
    EXPECT_EQ(rig.keyboard.lastCursor().row, c.entryRow) << c.key;
  }
}

// 40000 does not fit a signed 16-bit number (32767 at most), so it is refused, a new "?" appears
// one row down and the file is untouched. This differs from 30001, which fits and is lowered to
// 30000.
TEST(BaseEditor, FuelEntryBeyondSixteenBitsIsAskedAgain) {
  ScratchFile f(test::emptyScenario());
  BaseRig rig(f);
  rig.keyboard.type("d").line("40000");
  EXPECT_FALSE(rig.run());
  EXPECT_EQ(rowText(rig.screen, 21), "?40000");
  EXPECT_EQ(rowText(rig.screen, 22), "?");
  EXPECT_EQ(f.bytes(), test::emptyScenario());
}

// Command letters must not be folded to lower case here, or the special keys that poll as capitals
// would act as commands: PgDn would quit and Del would ask for a number.
TEST(BaseEditor, KeysAreTakenAsTyped) {
  ScratchFile f(test::distinctScenario());
  const auto before = f.bytes();
  BaseRig rig(f);
  // Capitals, and keys that poll as capitals: PgDn "Q", F7 "A", Del "S",
  // Home "G", Up "H".
  rig.keyboard.type("NLSVQABCDXYG");
  // Function keys have consecutive scan codes, so F1 + 6 is F7.
  const std::uint8_t scans[] = {keys::kPgDn, keys::kF1 + 6, keys::kDel, keys::kHome, keys::kUp};
  for (std::uint8_t k : scans) rig.keyboard.key(keys::scan(k));
  EXPECT_FALSE(rig.run());
  EXPECT_EQ(f.bytes(), before);
  EXPECT_TRUE(textIs(rig.screen, 2, 20, "     1", 15));
  for (int r = 19; r <= 24; ++r) EXPECT_EQ(rowText(rig.screen, r), "") << r;

  // Lower-case keys act.
  BaseRig lower(f);
  lower.keyboard.type("n");
  EXPECT_FALSE(lower.run());
  EXPECT_TRUE(textIs(lower.screen, 2, 20, "     2", 15));
}

// The entry is on row 24, the bottom of the screen. The menu's last line still being on row 18
// shows that asking there did not scroll the screen.
TEST(BaseEditor, SelectPromptAndEntryRow) {
  ScratchFile f(test::emptyScenario());
  BaseRig rig(f);
  rig.keyboard.type("s");
  EXPECT_FALSE(rig.run());
  EXPECT_TRUE(textIs(rig.screen, 23, 0, "Enter Base Number", 15));
  EXPECT_EQ(rowText(rig.screen, 23), "Enter Base Number");
  EXPECT_EQ(rowText(rig.screen, 24), "?");
  EXPECT_EQ(rig.keyboard.lastCursor().row, 24);
  EXPECT_TRUE(textIs(rig.screen, 18, 0, "(q)  Quit", 14));
}

// The two ends behave differently: "n" on base 49 wraps round to 1, while "l" on base 1 stays
// there. "l" steps back one base, as 10 to 9 shows. A typed number is held to 1..49, so 0 and -7
// give 1, and 60 or the largest 32-bit integer gives 49.
TEST(BaseEditor, ChangingTheBase) {
  struct Case {
    std::vector<std::string> script;  // batches; a line ends with "\r"
    const char* number;
    const char* name;
  } cases[] = {
      {{"n"}, "     2", "Second"},
      {{"l"}, "     1", "First"},
      {{"s", "49\r", "n"}, "     1", "First"},
      {{"s", "10\r", "l"}, "     9", "Ninth"},
      {{"s", "0\r"}, "     1", "First"},
      {{"s", "-7\r"}, "     1", "First"},
      {{"s", "60\r"}, "    49", "Last"},
      {{"s", "2147483647\r"}, "    49", "Last"},
  };
  for (const auto& c : cases) {
    ScratchFile f(test::distinctScenario());
    f.pokeText(nameAt(1), std::string("First") + '\0');
    f.pokeText(nameAt(2), std::string("Second") + '\0');
    f.pokeText(nameAt(9), std::string("Ninth") + '\0');
    f.pokeText(nameAt(49), std::string("Last") + '\0');
    BaseRig rig(f);
    for (const auto& batch : c.script) rig.keyboard.type(batch);
    EXPECT_FALSE(rig.run());
    EXPECT_TRUE(textIs(rig.screen, 2, 20, c.number, 15)) << c.name;
    EXPECT_TRUE(textIs(rig.screen, 3, 20, c.name, 15)) << c.name;
  }
}

// Base b's owner code in the list fixture, and the colour it is listed in.
struct OwnerColour {
  std::uint8_t owner;
  std::uint8_t colour;
};
// Axis codes 0 and 10 list in colour 12, Allied codes 1 and 11 in 9, anything else in 11. Base b
// uses entry b % 9, so base 1 is Allied and base 9 wraps to entry 0, Axis.
constexpr OwnerColour kOwners[] = {{0, 12}, {1, 9},  {10, 12}, {11, 9},  {2, 11},
                                   {9, 11}, {5, 11}, {12, 11}, {255, 11}};

// The long name of base 30 has to be written after the loop, which would otherwise put "Base30"
// over it. With no terminator in its slot, only the length limit keeps "Base31" from being shown
// behind it.
ScratchFile listFixture() {
  ScratchFile f(test::distinctScenario());
  for (int b = 1; b <= L::kBaseCount; ++b) {
    f.pokeText(nameAt(b), "Base" + std::to_string(b) + '\0');
    f.poke(L::kBaseOwner + b, {kOwners[b % std::size(kOwners)].owner});
  }
  // A name that fills its slot runs on into the next one and is cut.
  f.pokeText(nameAt(30), "ABCDEFGHIJKLMNO");
  return f;
}

// Checks a page holding bases first to last. Row 0 stays empty, the first base is on row 1, and
// the prompt follows the last base: bases 1 to 22 put it on row 23, bases 45 to 49 on row 6.
void expectListPage(const Screen& s, int first, int last) {
  for (int b = first; b <= last; ++b) {
    int row = b - first + 1;
    std::uint8_t colour = kOwners[b % std::size(kOwners)].colour;
    std::string name = b == 30 ? "ABCDEFGHIJKLMNO" : "Base" + std::to_string(b);
    EXPECT_TRUE(textIs(s, row, 0, intField(static_cast<std::int16_t>(b)), colour)) << b;
    EXPECT_TRUE(textIs(s, row, 10, name, colour)) << b;
    EXPECT_EQ(rowText(s, row), intField(static_cast<std::int16_t>(b)) + "    " + name) << b;
  }
  int promptRow = last - first + 2;
  EXPECT_TRUE(
      textIs(s, promptRow, 0, "Press (s) to select a unit or any other key to continue", 14));
  EXPECT_EQ(rowText(s, 0), "");
  for (int r = promptRow + 1; r < kRows; ++r) EXPECT_EQ(rowText(s, r), "") << r;
}

// 49 bases at 22 a page make pages of 22, 22 and 5. Any key but "s" turns the page, so "x" and "A"
// do equally well, and looking through the list must leave the file as it was.
TEST(BaseEditor, NumberListColoursBasesByOwner) {
  ScratchFile f = listFixture();
  const auto before = f.bytes();
  struct Case {
    const char* keys;  // one per page prompt
    int first, last;
  } pages[] = {{"", 1, 22}, {"x", 23, 44}, {"xA", 45, 49}};
  for (const auto& p : pages) {
    BaseRig rig(f);
    rig.keyboard.type("v");
    for (const char* k = p.keys; *k; ++k) rig.keyboard.type(std::string(1, *k));
    EXPECT_FALSE(rig.run());
    expectListPage(rig.screen, p.first, p.last);
  }
  EXPECT_EQ(f.bytes(), before);
}

// The three keys after "v" answer the three page prompts. So "q" does not quit the editor, and "n"
// leaves the list without stepping on to base 4.
TEST(BaseEditor, NumberListEndsOnTheCurrentBase) {
  ScratchFile f = listFixture();
  BaseRig rig(f);
  // Capitals are lower-cased at the page prompt; "Q" goes on like any key.
  rig.keyboard.type("s").line("3").type("v").type("Q").type("q").type("n");
  EXPECT_FALSE(rig.run());
  EXPECT_TRUE(textIs(rig.screen, 0, 0, "Varnock Base Editor", 11));
  EXPECT_TRUE(textIs(rig.screen, 2, 20, "     3", 15));
  EXPECT_TRUE(textIs(rig.screen, 3, 20, "Base3", 15));
}

// Selection must work from each page, whichever bases it lists: base 40 is on the second page, yet
// it can be chosen from the first and third too.
TEST(BaseEditor, NumberListSelects) {
  for (int page = 0; page < 3; ++page) {
    ScratchFile f = listFixture();
    BaseRig rig(f);
    rig.keyboard.type("v");
    for (int i = 0; i < page; ++i) rig.keyboard.type("x");
    rig.keyboard.type("S");
    EXPECT_FALSE(rig.run());
    // In the colour the page prompt left set.
    EXPECT_TRUE(textIs(rig.screen, 23, 0, "Enter Base Number", 14)) << page;
    EXPECT_EQ(rowText(rig.screen, 24), "?") << page;

    BaseRig chosen(f);
    chosen.keyboard.type("v");
    for (int i = 0; i < page; ++i) chosen.keyboard.type("x");
    chosen.keyboard.type("s").line("40");
    EXPECT_FALSE(chosen.run());
    EXPECT_TRUE(textIs(chosen.screen, 2, 20, "    40", 15)) << page;
    EXPECT_TRUE(textIs(chosen.screen, 3, 20, "Base40", 15)) << page;
  }
}

// Base 1's slot starts at 15, so a table cut after 18 bytes holds just three of its characters.
// The name must end where the file does, and numbers beyond the end must read as 0.
TEST(BaseEditor, ShortFileShowsZerosAndEmptyNames) {
  // The file ends inside base 1's name slot.
  std::vector<std::uint8_t> bytes(L::kBaseName + 18, 0);
  std::fill(bytes.end() - 3, bytes.end(), 'A');
  ScratchFile f(bytes);
  BaseRig rig(f);
  EXPECT_FALSE(rig.run());
  EXPECT_EQ(rowText(rig.screen, 3), "(a)  Base Name:     AAA");
  for (int r = 4; r <= 9; ++r) EXPECT_TRUE(textIs(rig.screen, r, 20, "     0", 15)) << r;
}

// The count is taken before the editor runs. Here "q" lets it return by itself, so run() is true
// and no file may be left open.
TEST(BaseEditor, QuitClosesItsHandle) {
  ScratchFile f(test::emptyScenario());
  const int open = test::openFileCount();
  BaseRig rig(f);
  rig.keyboard.type("q");
  EXPECT_TRUE(rig.run());
  EXPECT_EQ(test::openFileCount(), open);
}

}  // namespace
}  // namespace morlit
