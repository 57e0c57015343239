/*
 * Runs the date editor on a scratch scenario file with scripted keys, then checks the screen it
 * drew and the bytes it left in the file. The file is prepared first, a DateRig is built on its
 * path, and the keys are queued before run(). run() gives true when a key made the editor quit and
 * false when the script ran out first, which is how a test stops with a screen still up. The last
 * test goes through the shell instead, to cover the way in from the menu.
 */
#include <gtest/gtest.h>

#include "editors/editors.h"
#include "editors/main_unit.h"
#include "scenario/layout.h"
#include "shell/shell.h"
#include "support.h"

namespace morlit {
namespace {

using test::colourAt;
using test::Rig;
using test::rowText;
using test::ScratchFile;
using test::textIs;

struct DateRig : test::UnitRig {
  explicit DateRig(const ScratchFile& f) : UnitRig(f.path()) {}
  // Hides the base's run so that a test cannot pass another editor by mistake.
  bool run() { return UnitRig::run(editDate); }
};

TEST(DateEditor, RecordScreen) {
  ScratchFile f(test::emptyScenario());
  // The five bytes lie in the order minute, hour, day, month, year. Day 200 is out of range and
  // must be shown as stored, not corrected.
  f.poke(layout::kDateMinute, {40, 13, 200, 7, 43});
  DateRig rig(f);
  EXPECT_FALSE(rig.run());
  const Screen& s = rig.screen;
  EXPECT_TRUE(textIs(s, 0, 0, "Varnock Date Editor:", 15));
  struct Row {
    int row;
    const char* label;
    const char* value;
  } rows[] = {{3, "(a)  Day:", "   200"},
              {4, "(b)  Month:", "     7"},
              {5, "(c)  Year:", "    43"},
              {6, "(d)  Hour:", "    13"},
              {7, "(e)  Minute:", "    40"}};
  for (const auto& r : rows) {
    EXPECT_TRUE(textIs(s, r.row, 0, r.label, 11)) << r.label;
    EXPECT_TRUE(textIs(s, r.row, 20, r.value, 15)) << r.label;
    // The editor's blank text of 56 spaces, in white, comes before the value.
    EXPECT_TRUE(textIs(s, r.row, 26, std::string(50, ' '), 15)) << r.label;
    // The 56 spaces begin in column 20 like the value, so white ends at column 75 and column 76 is
    // the first in the default colour.
    EXPECT_EQ(colourAt(s, r.row, 76), 7);
  }
  EXPECT_TRUE(textIs(s, 10, 0, "(q)  Quit", 14));
  for (int r : {1, 2, 8, 9, 11, 22, 23, 24}) EXPECT_EQ(rowText(s, r), "") << r;
}

// Out-of-range entries are not treated alike. Day and month go to the nearest limit, so 32 becomes
// 31, while year and hour fall to 0, so 1943 is stored as 0. For minutes the entry is a choice: 1
// stores 20, 2 stores 40, and anything else, even "20" or "40", stores 0.
TEST(DateEditor, LimitsWriteOneByte) {
  struct Case {
    const char* key;
    const char* entry;
    std::uint32_t offset;
    std::uint8_t stored;
  } cases[] = {
      {"a", "0", layout::kDateDay, 1},     {"a", "32", layout::kDateDay, 31},
      {"a", "-5", layout::kDateDay, 1},    {"a", "15", layout::kDateDay, 15},
      {"b", "13", layout::kDateMonth, 12}, {"b", "0", layout::kDateMonth, 1},
      {"c", "43", layout::kDateYear, 43},  {"c", "99", layout::kDateYear, 99},
      {"c", "100", layout::kDateYear, 0},  {"c", "1943", layout::kDateYear, 0},
      {"c", "-1", layout::kDateYear, 0},   {"d", "24", layout::kDateHour, 24},
      {"d", "25", layout::kDateHour, 0},   {"d", "-1", layout::kDateHour, 0},
      {"e", "0", layout::kDateMinute, 0},  {"e", "1", layout::kDateMinute, 20},
      {"e", "2", layout::kDateMinute, 40}, {"e", "3", layout::kDateMinute, 0},
      {"e", "20", layout::kDateMinute, 0}, {"e", "40", layout::kDateMinute, 0},
      {"e", "-1", layout::kDateMinute, 0}, {"E", "-", layout::kDateMinute, 0},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes = test::emptyScenario();
    // Fills the date, the two bytes before it and the rest of the file with a value that no case
    // stores. A write of 0 then shows up as a change, and so does a write that spills over to a
    // neighbour.
    for (std::uint32_t o = layout::kDateMinute - 2; o < bytes.size(); ++o) bytes[o] = 0x77;
    ScratchFile f(bytes);
    DateRig rig(f);
    rig.keyboard.type(c.key).line(c.entry).type("q");
    EXPECT_TRUE(rig.run());
    auto after = f.bytes();
    EXPECT_EQ(after.size(), bytes.size());
    // The map must hold exactly one entry, so a second changed byte fails the case even if the
    // right one was stored.
    EXPECT_EQ(test::changes(bytes, after),
              (std::map<std::uint32_t, std::uint8_t>{{c.offset, c.stored}}))
        << c.key << " " << c.entry;
  }
}

TEST(DateEditor, PromptEntryAndRedraw) {
  ScratchFile f(test::emptyScenario());
  DateRig rig(f);
  // "x1" is refused and asked for again; "2" is then the choice that stores 40.
  rig.keyboard.type("e").line("x1").line("2");
  EXPECT_FALSE(rig.run());
  // The screen was drawn again from the file: the prompt and entry are gone.
  EXPECT_TRUE(textIs(rig.screen, 7, 20, "    40", 15));
  EXPECT_EQ(rowText(rig.screen, 22), "");

  // Here the script ends while the entry is still open, so the prompt, the refused line and the
  // new "?" are all still on the screen.
  DateRig mid(f);
  mid.keyboard.type("a").line("abc");
  EXPECT_FALSE(mid.run());
  EXPECT_TRUE(textIs(mid.screen, 22, 0, "Enter Day", 15));
  EXPECT_EQ(rowText(mid.screen, 23), "?abc");
  EXPECT_EQ(rowText(mid.screen, 24), "?");
}

TEST(DateEditor, OtherKeysAreIgnored) {
  ScratchFile f(test::emptyScenario());
  auto before = f.bytes();
  DateRig rig(f);
  // None of the typed characters may do anything. The page-down key stands for "q" and is what
  // makes run() return true.
  rig.keyboard.type("fnlsvz19 \r").key(keys::scan(keys::kPgDn));
  EXPECT_TRUE(rig.run());
  EXPECT_EQ(f.bytes(), before);
}

TEST(DateEditor, ReachedFromTheMenuAndBack) {
  ScratchFile f(test::emptyScenario());
  Rig rig;
  // "h" opens the date editor from the menu. The second "h" shows that "q" went back to the menu,
  // and it draws the new day again from the file.
  rig.keyboard.line(f.path()).type("h").type("a").line("9").type("q").type("h");
  // The script has no key to leave the program, so the shell ends when it asks for one more, with
  // the date screen still there to check.
  try {
    runShell(rig.hw);
  } catch (test::ScriptedKeyboard::OutOfKeys&) {
  }
  EXPECT_TRUE(textIs(rig.screen, 3, 20, "     9", 15));
  EXPECT_EQ(f.bytes()[layout::kDateDay], 9);
}

}  // namespace
}  // namespace morlit
