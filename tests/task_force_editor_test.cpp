/*
 * Tests the task force editor from outside: each test writes a scratch scenario, scripts the keys,
 * runs the module and then checks the screen or the file's bytes. A script that ends without "q"
 * makes run() return false and leaves the last screen standing, which is how most screen checks
 * get their picture; a script ending in "q" must return true. Fixtures are either all zeros or
 * filled with non-zero bytes that differ from their neighbours, the latter where a read or write
 * at a wrong offset has to show. Expected offsets come from the layout constants plus the record
 * number.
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

// Name slots are 15 bytes wide and the constant is the place of number 0, so base 3 starts 45
// bytes after it.
std::uint32_t baseNameAt(int b) { return L::kBaseName + 15 * b; }

using TaskForceRig = test::ModuleRig<editTaskForce>;
using BaseRig = test::ModuleRig<editBase>;

// Gives each field of task force 12 its own value, so a field read from the wrong array or the
// wrong record shows up in its row.
TEST(TaskForceEditor, RecordScreenReadsTheTaskForceAtItsOffsets) {
  ScratchFile f(test::distinctScenario());
  const int t = 12;
  f.poke(L::kTaskForceHomeBase + t, {3});
  f.poke(L::kTaskForceTargetBase + t, {48});
  f.poke(L::kTaskForceMission + t, {3});
  f.poke(L::kTaskForceDirection + t, {4});
  f.poke(L::kTaskForcePositionX + t, {222});
  f.poke(L::kTaskForcePositionY + t, {40});
  f.poke(L::kTaskForceShips + t, {0});
  f.poke(L::kTaskForceUnknown2 + t, {77});
  f.poke(L::kTaskForceMovement + t, {5});
  // The flagship takes two bytes per task force, low byte first: 243 + 1 * 256 = 499.
  f.poke(L::kTaskForceFlagship + 2 * t, {243, 1});
  // The fixture holds no zero bytes, so the name needs its own terminator or the text would run on
  // into the filler.
  f.pokeText(baseNameAt(3), std::string("Truk") + '\0');
  f.pokeText(baseNameAt(48), std::string("Rabaul") + '\0');
  TaskForceRig rig(f);
  // The number is a batch of its own, because the entry may discard keys typed ahead of it.
  rig.keyboard.type("s").line("12");
  EXPECT_FALSE(rig.run());
  const Screen& s = rig.screen;

  EXPECT_TRUE(textIs(s, 0, 0, "Varnock Task Force Editor", 15));
  EXPECT_TRUE(textIs(s, 2, 0, "Task Force:", 11));
  EXPECT_TRUE(textIs(s, 2, 20, "    12", 15));
  EXPECT_TRUE(textIs(s, 2, 30, "Axis      ", 15));
  struct Row {
    int row;
    const char* label;
    const char* value;  // from column 20
  } rows[] = {
      {3, "(a)  Home Base:", "     3    Truk"},
      {4, "(b)  Target Base", "    48    Rabaul"},
      {5, "(c)  Mission", "     3    Bombardment"},
      {6, "(d)  TF Direction", "     4"},
      {7, "(x)  X Position", "   222"},
      {8, "(y)  Y Position", "    40"},
      {9, "(g)  Number of Ships", "     0    A value of 0 makes TF unavailable"},
      {10, "(h)  Unknown 2", "    77"},
      {11, "(i)  Movement Points", "     5    Accumulated in Previous Turns"},
      // The label runs on to column 22; the value column's blank covers its end.
      {12, "(j)  TF Flagship Num", "   499"},
  };
  for (const auto& r : rows) {
    EXPECT_TRUE(textIs(s, r.row, 0, r.label, 11)) << r.label;
    EXPECT_TRUE(textIs(s, r.row, 20, r.value, 15)) << r.label;
    // textIs would accept extra text after the value; this comparison of the rest of the row does
    // not.
    EXPECT_EQ(rowText(s, r.row).substr(20), r.value) << r.label;
    // The blank text of 56 spaces comes first.
    EXPECT_TRUE(textIs(s, r.row, 70, "      ", 15)) << r.label;
    // The blank covers columns 20 to 75, so column 76 is the first one that keeps the screen's
    // colour 7.
    EXPECT_EQ(colourAt(s, r.row, 76), 7) << r.label;
  }
  const char* commands[] = {"(n)  Next Task Force", "(l)  Previous Task Force",
                            "(s)  Select Task Force by Number", "(v)  View Base List", "(q)  Quit"};
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(textIs(s, 16 + i, 0, commands[i], 14)) << commands[i];
  // Rows that hold neither a field nor a command must stay empty, including the prompt rows at the
  // bottom.
  for (int r : {1, 13, 14, 15, 21, 22, 23, 24}) EXPECT_EQ(rowText(s, r), "") << r;
}

// Pins both edges around 50, which belongs to neither side: 49 is the last Axis number and 51 the
// first Allied one. The shorter names are padded to ten cells, the length of "DO NOT USE".
TEST(TaskForceEditor, SideTexts) {
  struct Case {
    const char* number;
    const char* side;
  } cases[] = {{"1", "Axis      "},
               {"49", "Axis      "},
               {"50", "DO NOT USE"},
               {"51", "Allied    "},
               {"99", "Allied    "}};
  for (const auto& c : cases) {
    ScratchFile f(test::distinctScenario());
    TaskForceRig rig(f);
    rig.keyboard.type("s").line(c.number);
    EXPECT_FALSE(rig.run());
    EXPECT_TRUE(textIs(rig.screen, 2, 30, c.side, 15)) << c.number;
  }
}

// The same byte goes into the home and the target base of task force 1, the record shown on
// opening, so both rows must look the name up in the same way. Numbers from 0 to 255 are all
// looked up as slot numbers, without a range check on display.
TEST(TaskForceEditor, BaseNamesForWhateverByteIsStored) {
  struct Case {
    std::uint8_t stored;
    const char* name;
  } cases[] = {
      {1, "Truk"},
      {49, "Last Base"},
      // Outside 1..49 the name slot is still read where the number puts it.
      {0, "Slot Zero"},
      {50, "OwnerTable"},  // where the owner codes lie
      {255, "Far Away"},
      // A slot with no terminator is cut to 15 characters.
      {7, "ABCDEFGHIJKLMNO"},
  };
  for (const auto& c : cases) {
    ScratchFile f(test::distinctScenario());
    f.pokeText(baseNameAt(1), std::string("Truk") + '\0');
    f.pokeText(baseNameAt(49), std::string("Last Base") + '\0');
    f.pokeText(baseNameAt(0), std::string("Slot Zero") + '\0');
    f.pokeText(baseNameAt(50), std::string("OwnerTable") + '\0');
    f.pokeText(baseNameAt(255), std::string("Far Away") + '\0');
    // The 26 letters run on into slot 8, so only the limit of 15 characters can end the name at
    // "O".
    f.pokeText(baseNameAt(7), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    f.poke(L::kTaskForceHomeBase + 1, {c.stored});
    f.poke(L::kTaskForceTargetBase + 1, {c.stored});
    TaskForceRig rig(f);
    EXPECT_FALSE(rig.run());
    for (int row : {3, 4}) {
      // The number fills six cells from column 20 and four spaces follow, which puts the name at
      // column 30.
      EXPECT_EQ(rowText(rig.screen, row).substr(20), intField(c.stored) + "    " + c.name)
          << int(c.stored);
      EXPECT_TRUE(textIs(rig.screen, row, 30, c.name, 15)) << int(c.stored);
    }
  }
}

TEST(TaskForceEditor, BaseNamePastTheEndOfTheFileIsEmpty) {
  // The file ends inside base 200's slot: reads there stop at the end.
  std::vector<std::uint8_t> bytes(baseNameAt(200) + 3, 0);
  // Base 200's slot keeps only these three bytes, so its name is "ZZZ"; base 255's slot starts
  // past the end and gives no name at all.
  std::fill(bytes.end() - 3, bytes.end(), 'Z');
  bytes[L::kTaskForceHomeBase + 1] = 200;
  bytes[L::kTaskForceTargetBase + 1] = 255;
  ScratchFile f(bytes);
  TaskForceRig rig(f);
  EXPECT_FALSE(rig.run());
  EXPECT_EQ(rowText(rig.screen, 3), "(a)  Home Base:        200    ZZZ");
  EXPECT_EQ(rowText(rig.screen, 4), "(b)  Target Base       255");
  // Fields past the end read as 0.
  EXPECT_EQ(rowText(rig.screen, 7), "(x)  X Position          0");
}

// Codes 1 to 6 have a text; 0, 7 and 255 stand for the codes outside that range and must show 16
// blanks, with the number still displayed as stored.
TEST(TaskForceEditor, MissionTexts) {
  struct Case {
    std::uint8_t code;
    const char* text;  // 16 cells from column 30
  } cases[] = {
      {0, "                "}, {1, "Air             "}, {2, "Surface         "},
      {3, "Bombardment     "}, {4, "Transport 1     "}, {5, "Transport 2     "},
      {6, "Replenishment   "}, {7, "                "}, {255, "                "},
  };
  for (const auto& c : cases) {
    ScratchFile f(test::distinctScenario());
    f.poke(L::kTaskForceMission + 1, {c.code});
    TaskForceRig rig(f);
    EXPECT_FALSE(rig.run());
    EXPECT_TRUE(textIs(rig.screen, 5, 20, intField(c.code) + "    " + c.text, 15)) << int(c.code);
  }
}

// Entries are limited to the field's range and then stored: bases 1 to 49, missions 1 to 6,
// directions 0 to 5, X 1 to 99, Y 1 to 79, the plain byte fields 0 to 222 and the flagship 0 to
// 499. The limit must come before the cut to a byte: 300 ships become 222, where a plain cut would
// store 44. X alone lets 222 through beyond its range, so 221 and 223 both become 99, while Y
// turns 222 into 79.
TEST(TaskForceEditor, EditsWriteExactlyTheirBytes) {
  const int t = 7;
  struct Case {
    const char* key;
    const char* entry;
    std::uint32_t offset;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"a", "0", L::kTaskForceHomeBase + t, {1}},
      {"a", "50", L::kTaskForceHomeBase + t, {49}},
      {"a", "17", L::kTaskForceHomeBase + t, {17}},
      {"b", "-4", L::kTaskForceTargetBase + t, {1}},
      {"b", "300", L::kTaskForceTargetBase + t, {49}},
      {"c", "0", L::kTaskForceMission + t, {1}},
      {"c", "7", L::kTaskForceMission + t, {6}},
      {"c", "4", L::kTaskForceMission + t, {4}},
      {"d", "0", L::kTaskForceDirection + t, {0}},
      {"d", "-3", L::kTaskForceDirection + t, {0}},
      {"d", "9", L::kTaskForceDirection + t, {5}},
      {"x", "222", L::kTaskForcePositionX + t, {222}},
      {"x", "221", L::kTaskForcePositionX + t, {99}},
      {"x", "223", L::kTaskForcePositionX + t, {99}},
      {"x", "100", L::kTaskForcePositionX + t, {99}},
      {"x", "0", L::kTaskForcePositionX + t, {1}},
      {"x", "-222", L::kTaskForcePositionX + t, {1}},
      {"x", "99", L::kTaskForcePositionX + t, {99}},
      {"y", "80", L::kTaskForcePositionY + t, {79}},
      {"y", "0", L::kTaskForcePositionY + t, {1}},
      {"y", "222", L::kTaskForcePositionY + t, {79}},
      {"g", "0", L::kTaskForceShips + t, {0}},
      {"g", "300", L::kTaskForceShips + t, {222}},
      {"g", "-1", L::kTaskForceShips + t, {0}},
      {"h", "0", L::kTaskForceUnknown2 + t, {0}},
      {"h", "300", L::kTaskForceUnknown2 + t, {222}},
      {"i", "0", L::kTaskForceMovement + t, {0}},
      {"i", "222", L::kTaskForceMovement + t, {222}},
      {"j", "500", L::kTaskForceFlagship + 2 * t, {243, 1}},
      {"j", "256", L::kTaskForceFlagship + 2 * t, {0, 1}},
      {"j", "-5", L::kTaskForceFlagship + 2 * t, {0, 0}},
      {"J", "42", L::kTaskForceFlagship + 2 * t, {42, 0}},
  };
  // Each case gets a fresh file, so no edit can hide behind an earlier one.
  for (const auto& c : cases)
    test::expectEdit<TaskForceRig>(test::distinctScenario(), t, c.key, c.entry, c.offset, c.bytes);
}

// Stops each script right after the field's key, with the editor waiting for the entry. The texts
// are matched letter for letter, also where a prompt such as "Enter Unknown 1" differs from the
// label of its row.
TEST(TaskForceEditor, PromptsLegendsAndEntryRows) {
  struct Case {
    const char* key;
    const char* prompt;
    const char* legend;  // row 23, or nothing
  } cases[] = {
      {"a", "Enter Home Base", nullptr},
      {"b", "Enter Target Base", nullptr},
      {"c", "Enter Mission Number",
       "1=Air 2=Surface 3=Bombard 4=Transport 1  5=Transport 2  6=Replenish"},
      {"d", "Enter New Direction",
       "0-Northeast  1-East  2-Southeast  3-Southwest  4-West  5-Northwest"},
      {"x", "Enter New X Location.  Enter value 222 to make TF unavailable.", nullptr},
      {"y", "Enter New Y Location", nullptr},
      {"g", "Enter Unknown 1", nullptr},
      {"h", "Enter Unknown 2", nullptr},
      {"i", "Enter Unknown 3", nullptr},
      {"j", "Enter Flagship Number", nullptr},
  };
  for (const auto& c : cases) {
    ScratchFile f(test::emptyScenario());
    TaskForceRig rig(f);
    rig.keyboard.type(c.key);
    EXPECT_FALSE(rig.run());
    EXPECT_EQ(rowText(rig.screen, 22), c.prompt) << c.key;
    EXPECT_TRUE(textIs(rig.screen, 22, 0, c.prompt, 15)) << c.key;
    if (c.legend) {
      EXPECT_EQ(rowText(rig.screen, 23), c.legend) << c.key;
      EXPECT_TRUE(textIs(rig.screen, 23, 0, c.legend, 15)) << c.key;
    }
    // A legend takes row 23 and moves the entry down to row 24; without one the entry follows the
    // prompt directly.
    int entryRow = c.legend ? 24 : 23;
    EXPECT_EQ(rowText(rig.screen, entryRow), "?") << c.key;
    EXPECT_EQ(rig.keyboard.lastCursor().row, entryRow) << c.key;
  }
}

// The screen must show the stored value and not the typed one: 0 becomes base 1, 50 becomes 49,
// mission 7 becomes 6, X 223 becomes 99 and flagship 500 becomes 499. The names beside the numbers
// have to follow the new values too.
TEST(TaskForceEditor, RedrawShowsWhatWasStored) {
  ScratchFile f(test::emptyScenario());
  f.pokeText(baseNameAt(1), std::string("Truk") + '\0');
  f.pokeText(baseNameAt(49), std::string("Last Base") + '\0');
  TaskForceRig rig(f);
  rig.keyboard.type("a").line("0").type("b").line("50").type("c").line("7");
  rig.keyboard.type("x").line("223").type("j").line("500");
  EXPECT_FALSE(rig.run());
  const Screen& s = rig.screen;
  EXPECT_EQ(rowText(s, 3).substr(20), "     1    Truk");
  EXPECT_EQ(rowText(s, 4).substr(20), "    49    Last Base");
  EXPECT_EQ(rowText(s, 5).substr(20), "     6    Replenishment");
  EXPECT_EQ(rowText(s, 7).substr(20), "    99");
  EXPECT_EQ(rowText(s, 12).substr(20), "   499");
  for (int r : {3, 4, 5}) EXPECT_EQ(colourAt(s, r, 30), 15) << r;
  // The prompt, legend and entry of the last edit must be gone after the redraw.
  for (int r = 21; r <= 24; ++r) EXPECT_EQ(rowText(s, r), "") << r;
}

// The select prompt has no legend and sits one row lower than a field's prompt, on row 23 with its
// entry on 24. The command list above must stay visible meanwhile.
TEST(TaskForceEditor, SelectPromptAndEntryRow) {
  ScratchFile f(test::emptyScenario());
  TaskForceRig rig(f);
  rig.keyboard.type("s");
  EXPECT_FALSE(rig.run());
  EXPECT_TRUE(textIs(rig.screen, 23, 0, "Enter Task Force Number", 15));
  EXPECT_EQ(rowText(rig.screen, 23), "Enter Task Force Number");
  EXPECT_EQ(rowText(rig.screen, 24), "?");
  EXPECT_EQ(rig.keyboard.lastCursor().row, 24);
  EXPECT_TRUE(textIs(rig.screen, 20, 0, "(q)  Quit", 14));
}

// Stepping forward from 99 wraps to 1, but stepping back from 1 stays at 1. A typed number is
// limited to 1 to 99, and the largest 32-bit value checks that this happens before any narrowing.
// Capital letters work like small ones.
TEST(TaskForceEditor, ChangingTheTaskForce) {
  struct Case {
    std::vector<std::string> script;  // batches; a line ends with "\r"
    const char* number;
  } cases[] = {
      {{"l"}, "     1"},
      {{"n"}, "     2"},
      {{"N"}, "     2"},
      {{"s", "99\r", "n"}, "     1"},
      {{"s", "30\r", "L"}, "    29"},
      {{"s", "0\r"}, "     1"},
      {{"s", "-5\r"}, "     1"},
      {{"s", "100\r"}, "    99"},
      {{"S", "2147483647\r"}, "    99"},
  };
  for (const auto& c : cases) {
    ScratchFile f(test::emptyScenario());
    // Each task force's home base names it, so the fields follow the number.
    for (int t = 1; t <= 99; ++t) f.poke(L::kTaskForceHomeBase + t, {static_cast<std::uint8_t>(t)});
    TaskForceRig rig(f);
    for (const auto& batch : c.script) rig.keyboard.type(batch);
    EXPECT_FALSE(rig.run());
    EXPECT_TRUE(textIs(rig.screen, 2, 20, c.number, 15)) << c.script.back();
    // Row 3 shows the home base, which equals the task force's number here, so this proves that
    // the fields were reread and not just the heading.
    EXPECT_TRUE(textIs(rig.screen, 3, 20, c.number, 15)) << c.script.back();
  }
}

// Sends letters that are no command, digits, a space, Enter and a function key. If one of them
// opened a prompt, it would show in rows 21 to 24; if one changed the record, row 2 would.
TEST(TaskForceEditor, OtherKeysAreIgnored) {
  ScratchFile f(test::distinctScenario());
  const auto before = f.bytes();
  TaskForceRig rig(f);
  rig.keyboard.type("efkmoprtuwz019 \r");
  rig.keyboard.key(keys::scan(keys::kF1 + 4));  // F5 polls as "?"
  EXPECT_FALSE(rig.run());
  EXPECT_EQ(f.bytes(), before);
  EXPECT_TRUE(textIs(rig.screen, 0, 0, "Varnock Task Force Editor", 15));
  EXPECT_TRUE(textIs(rig.screen, 2, 20, "     1", 15));
  for (int r = 21; r <= 24; ++r) EXPECT_EQ(rowText(rig.screen, r), "") << r;
}

// Base b's owner code in the list fixture, and the colour it is listed in.
struct OwnerColour {
  std::uint8_t owner;
  std::uint8_t colour;
};
// Owners 0 and 10 are listed in colour 12, 1 and 11 in colour 9, and the other codes here in 11.
// Base b takes entry b % 9, so base 10 has owner 1 and colour 9, and every page mixes the colours.
constexpr OwnerColour kOwners[] = {{0, 12}, {1, 9},  {10, 12}, {11, 9},  {2, 11},
                                   {9, 11}, {5, 11}, {12, 11}, {255, 11}};

ScratchFile listFixture() {
  ScratchFile f(test::distinctScenario());
  for (int b = 1; b <= L::kBaseCount; ++b) {
    f.pokeText(baseNameAt(b), "Base" + std::to_string(b) + '\0');
    f.poke(L::kBaseOwner + b, {kOwners[b % std::size(kOwners)].owner});
  }
  return f;
}

// Expects bases first to last from row 1 down, with the prompt right below them and nothing else
// on the screen. For 1 to 22 the prompt is on row 23; for the short page 45 to 49 it is on row 6,
// so leftovers of a longer page would show beneath it.
void expectListPage(const Screen& s, int first, int last) {
  for (int b = first; b <= last; ++b) {
    int row = b - first + 1;
    std::uint8_t colour = kOwners[b % std::size(kOwners)].colour;
    std::string number = intField(static_cast<std::int16_t>(b));
    std::string name = "Base" + std::to_string(b);
    EXPECT_TRUE(textIs(s, row, 0, number, colour)) << b;
    EXPECT_TRUE(textIs(s, row, 10, name, colour)) << b;
    EXPECT_EQ(rowText(s, row), number + "    " + name) << b;
  }
  int promptRow = last - first + 2;
  EXPECT_TRUE(
      textIs(s, promptRow, 0, "Press (s) to select a unit or any other key to continue", 14));
  EXPECT_EQ(rowText(s, 0), "");
  for (int r = promptRow + 1; r < kRows; ++r) EXPECT_EQ(rowText(s, r), "") << r;
}

// Follows the keys from page to page. On the first page only "a" leaves, while "s" and "q" turn
// the page like other keys; on the second "q" leaves and "a" turns the page; after the third,
// whatever key is pressed leads back to the record screen.
TEST(TaskForceEditor, BaseListPagesAndTheirExitKeys) {
  struct Case {
    const char* keys;  // one per page prompt
    int page;          // the page then shown, or 0 for the record screen
  } cases[] = {
      {"", 1},    {"a", 0},   {"A", 0},
      {"s", 2},   {"q", 2},  // "q" leaves only from the second and third pages
      {"xq", 0},  {"xQ", 0},  {"xa", 3},
      {"xs", 3},  {"xxq", 0}, {"xxs", 0},  // the list ends after its last page
      {"xxa", 0},
  };
  // Indexed by the case's page number; entry 0 is a filler, as page 0 means the record screen.
  constexpr int kFirst[] = {0, 1, 23, 45};
  constexpr int kLast[] = {0, 22, 44, 49};
  for (const auto& c : cases) {
    ScratchFile f = listFixture();
    const auto before = f.bytes();
    TaskForceRig rig(f);
    // Task force 60 is selected first, so coming back from the list must show 60 again and not the
    // opening record 1.
    rig.keyboard.type("s").line("60").type("v");
    // One batch per key, so that a page which discards typed-ahead keys does not swallow the next
    // page's key.
    for (const char* k = c.keys; *k; ++k) rig.keyboard.type(std::string(1, *k));
    EXPECT_FALSE(rig.run()) << c.keys;
    if (c.page == 0) {
      EXPECT_TRUE(textIs(rig.screen, 0, 0, "Varnock Task Force Editor", 15)) << c.keys;
      EXPECT_TRUE(textIs(rig.screen, 2, 20, "    60", 15)) << c.keys;
    } else {
      SCOPED_TRACE(c.keys);
      expectListPage(rig.screen, kFirst[c.page], kLast[c.page]);
    }
    EXPECT_EQ(f.bytes(), before);
  }
}

// Runs both editors on one file in turn and compares each result with the state just before it.
// The second comparison therefore also shows that the task force edit left base 49's new position
// alone.
TEST(TaskForceEditor, PositionsSharedWithBasesStayApart) {
  ScratchFile f(test::distinctScenario());
  const auto start = f.bytes();

  // Base 49's entries are the last before task force 1's.
  BaseRig base(f);
  base.keyboard.type("s").line("49").type("x").line("11").type("y").line("12").type("q");
  EXPECT_TRUE(base.run());
  const auto afterBase = f.bytes();
  // The fixture's bytes are all 128 or more, so the small numbers written here are sure to count
  // as changes.
  EXPECT_EQ(test::changes(start, afterBase), (std::map<std::uint32_t, std::uint8_t>{
                                                 {L::kBasePositionX + 49, 11},
                                                 {L::kBasePositionY + 49, 12},
                                             }));

  TaskForceRig tf(f);
  tf.keyboard.type("x").line("21").type("y").line("22").type("q");
  EXPECT_TRUE(tf.run());
  const auto afterTf = f.bytes();
  EXPECT_EQ(afterTf.size(), start.size());
  EXPECT_EQ(test::changes(afterBase, afterTf), (std::map<std::uint32_t, std::uint8_t>{
                                                   {L::kTaskForcePositionX + 1, 21},
                                                   {L::kTaskForcePositionY + 1, 22},
                                               }));

  // Each editor shows its own position.
  BaseRig baseAgain(f);
  // A fresh rig reads the file again, so the values come from disk and not from an earlier
  // editor's memory.
  baseAgain.keyboard.type("s").line("49");
  EXPECT_FALSE(baseAgain.run());
  EXPECT_TRUE(textIs(baseAgain.screen, 7, 20, "    11", 15));
  EXPECT_TRUE(textIs(baseAgain.screen, 8, 20, "    12", 15));
  TaskForceRig tfAgain(f);
  EXPECT_FALSE(tfAgain.run());
  EXPECT_TRUE(textIs(tfAgain.screen, 7, 20, "    21", 15));
  EXPECT_TRUE(textIs(tfAgain.screen, 8, 20, "    22", 15));
}

TEST(TaskForceEditor, QuitClosesItsHandle) {
  ScratchFile f(test::emptyScenario());
  // Counted before the module runs; the rig itself holds only the path.
  const int open = test::openFileCount();
  TaskForceRig rig(f);
  rig.keyboard.type("q");
  EXPECT_TRUE(rig.run());
  // The rig is still alive here, so the handle must have been closed by the module's own return
  // and not by the rig's destruction.
  EXPECT_EQ(test::openFileCount(), open);
}

}  // namespace
}  // namespace morlit
