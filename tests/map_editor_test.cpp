/*
 * Drives the map editor with scripted keystrokes, then checks the text screen it leaves and the
 * bytes of the map file. Past the first prompt, a script starts with the file name, because the
 * editor asks for it before it takes commands. The scratch maps hold a pattern of their own
 * offsets, and cell x, y lies at offset 100 * y + x, so an expected position also gives the
 * expected terrain. A script that ends in "q" makes run return true; the others stop in the middle
 * of a dialogue, so that the open question can be read from the screen.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "editors/editors.h"
#include "scenario/layout.h"
#include "support.h"

namespace morlit {
namespace {

using test::colourAt;
using test::rowText;
using test::ScratchFile;
using test::text;
using test::textIs;
using Bytes = std::vector<std::uint8_t>;
using Changes = std::map<std::uint32_t, std::uint8_t>;

// Every cell of the grid holds a byte of its own offset, none of them 0.
std::uint8_t terrainAt(std::uint32_t offset) { return static_cast<std::uint8_t>(offset % 251 + 1); }

// The pattern repeats after 251 bytes, which shares no factor with the row length of 100, so a
// mixed-up row or column shows as a wrong code. Offset 1205 holds 1205 % 251 + 1 = 202.
Bytes mapBytes(std::size_t size) {
  Bytes b(size);
  for (std::size_t i = 0; i < size; ++i) b[i] = terrainAt(static_cast<std::uint32_t>(i));
  return b;
}

// Gives a number right-aligned in six columns, as the screen shows it: 12 is four blanks and "12".
std::string num(int n) { return intField(static_cast<std::int16_t>(n)); }

// The screen stays readable after run returns, whichever way the script ended.
struct MapRig : test::Rig {
  // Runs the editor until "q" (true) or the end of the script.
  bool run() {
    // A script without "q" leaves the editor asking for a key that never comes; runsToEnd turns
    // that into false.
    return test::runsToEnd([&] { editMap(hw); });
  }
  // What the cell screen shows: X, Y and the terrain code.
  std::string location() const { return text(screen, 3, 20, 16); }
  // Columns 20 to 25, the same six columns that hold X one row above.
  std::string terrain() const { return text(screen, 4, 20, 6); }
};

// Six columns, four blanks and six columns make the 16 characters that location() reads.
std::string shownLocation(int x, int y) { return num(x) + "    " + num(y); }

// With an empty script the editor stops at its first question, before any file is named.
TEST(MapEditor, FilePrompt) {
  MapRig rig;
  EXPECT_FALSE(rig.run());
  // textIs checks the words with their colour, rowText that nothing else stands on the row.
  EXPECT_TRUE(textIs(rig.screen, 0, 0, "Varnock Map Editor", 14));
  EXPECT_EQ(rowText(rig.screen, 1), "");
  EXPECT_TRUE(textIs(rig.screen, 2, 0, "Enter map to edit including .MAP extension", 14));
  EXPECT_EQ(rowText(rig.screen, 2), "Enter map to edit including .MAP extension");
  EXPECT_TRUE(textIs(rig.screen, 3, 0, "?", 7));
  EXPECT_EQ(rowText(rig.screen, 3), "?");
}

TEST(MapEditor, CellScreen) {
  ScratchFile map(mapBytes(layout::kMapSize), "WORLD.MAP");
  MapRig rig;
  rig.keyboard.line(map.path()).type("s").line("0512");
  EXPECT_FALSE(rig.run());
  const Screen& s = rig.screen;
  EXPECT_TRUE(textIs(s, 0, 0, "Varnock Map Editor", 11));
  EXPECT_EQ(rowText(s, 0), "Varnock Map Editor");
  EXPECT_EQ(rowText(s, 1), "");
  // X's field covers columns 20 to 25 and Y's 30 to 35, so the headings at 25 and 35 stand over
  // the last digits.
  EXPECT_EQ(rowText(s, 2), std::string(25, ' ') + "X" + std::string(9, ' ') + "Y");
  EXPECT_EQ(colourAt(s, 2, 25), 11);
  EXPECT_EQ(colourAt(s, 2, 35), 11);
  EXPECT_TRUE(textIs(s, 3, 0, "Map Location:", 11));
  EXPECT_TRUE(textIs(s, 4, 0, "(a)  Terrain:", 11));
  // X's last digit under "X", Y's under "Y".
  EXPECT_EQ(rowText(s, 3), "Map Location:" + std::string(7, ' ') + "     5" + "    " + "    12");
  // Cell 5, 12 is offset 1205 and holds 202. Codes above 55, the highest that can be entered, are
  // shown as they are.
  EXPECT_EQ(rowText(s, 4), "(a)  Terrain:" + std::string(7, ' ') + num(terrainAt(1205)));
  for (int r : {3, 4}) {
    // The blank text of 59 spaces, then the values, in white.
    for (int c = 20; c < 79; ++c) ASSERT_EQ(colourAt(s, r, c), 15) << r << ':' << c;
    // 20 + 59 = 79, so the last column lies just past the blank text and keeps its old colour.
    EXPECT_EQ(colourAt(s, r, 79), 7);
  }
  std::string_view commands[] = {"(x)  Next X",     "(z)  Previous X",          "(y)  Next Y",
                                 "(t)  Previous Y", "(s)  Select Map Location", "(q)  Quit"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(textIs(s, 5 + i, 0, commands[i], 14)) << i;
    EXPECT_EQ(rowText(s, 5 + i), commands[i]);
  }
  // The location question on rows 22 and 23 is wiped once it is answered.
  for (int r = 11; r < 25; ++r) EXPECT_EQ(rowText(s, r), "") << r;
}

// The location entry reads xxyy; moves wrap to cell (0, 0) off the grid.
TEST(MapEditor, LocationsAndMoves) {
  // The entry is one number, its hundreds X and the rest Y: "512" is 5, 12 and "52" is 0, 52. A Y
  // above 79 becomes 79, but hundreds above 99 lead to the last cell as a whole, so "12345" is 99,
  // 79 and not 99, 45.
  struct Case {
    std::string_view typed;
    std::string keys;
    int x, y;
  } cases[] = {
      {"0512", "", 5, 12},
      {"512", "", 5, 12},
      {"52", "", 0, 52},
      {"9979", "", 99, 79},
      {"0", "", 0, 0},
      {"-", "", 0, 0},
      {"9903", "x", 0, 4},
      {"0004", "z", 99, 3},
      {"9979", "x", 0, 0},
      {"0000", "z", 0, 0},
      {"1779", "y", 0, 0},
      {"1700", "t", 0, 0},
      {"1740", "y", 17, 41},
      {"1741", "t", 17, 40},
      {"9978", "y", 99, 79},
      {"9901", "t", 99, 0},
      {"0512", "X", 6, 12},
      {"0512", "Zt", 4, 11},
      {"0512", "bw", 5, 12},
      {"0512", "xxY", 7, 13},
      // Locations that name no cell are brought into the grid.
      {"1285", "", 12, 79},
      {"0080", "", 0, 79},
      {"9999", "", 99, 79},
      {"12345", "", 99, 79},
      {"2147483647", "", 99, 79},
      {"-1", "", 0, 0},
      {"-512", "", 0, 0},
      {"1285", "y", 0, 0},
  };
  ScratchFile map(mapBytes(layout::kMapSize), "WORLD.MAP");
  // "x" and "z" step the offset by one, "y" and "t" by 100. From 99, 3 (offset 399) "x" leads to
  // 400, which is cell 0, 4. From 17, 79 (offset 7917) "y" would reach 8017, past the grid, and so
  // leads to 0, 0 and not to 17, 0.
  for (const auto& c : cases) {
    auto before = map.bytes();
    MapRig rig;
    rig.keyboard.line(map.path()).type("s").line(c.typed).type(c.keys + "q");
    EXPECT_TRUE(rig.run()) << c.typed << ' ' << c.keys;
    EXPECT_EQ(rig.location(), shownLocation(c.x, c.y)) << c.typed << ' ' << c.keys;
    EXPECT_EQ(rig.terrain(), num(terrainAt(100 * c.y + c.x))) << c.typed << ' ' << c.keys;
    // Looking and moving write nothing; the next case relies on that, since all share one map.
    EXPECT_EQ(map.bytes(), before);
  }
}

TEST(MapEditor, LocationPrompt) {
  ScratchFile map(mapBytes(layout::kMapSize));
  MapRig rig;
  rig.keyboard.line(map.path()).type("s");
  EXPECT_FALSE(rig.run());
  EXPECT_TRUE(textIs(rig.screen, 22, 0, "Enter map location in format xxyy (including zeros)", 15));
  EXPECT_EQ(rowText(rig.screen, 22), "Enter map location in format xxyy (including zeros)");
  EXPECT_EQ(rowText(rig.screen, 23), "?");
}

// Entries are limited to 0 to 55, so 56 is stored as 55 and -1 as 0. The offsets are written out
// by hand: "0001" is X 0, Y 1 and so offset 100, while "9900" is offset 99.
TEST(MapEditor, TerrainEntryWritesOneByte) {
  struct Case {
    std::string_view location, entry;
    std::uint32_t offset;
    std::uint8_t stored;
  } cases[] = {
      {"0512", "56", 1205, 55},
      {"0512", "-1", 1205, 0},
      {"0512", "0", 1205, 0},
      {"0512", "30", 1205, 30},
      {"0512", "55", 1205, 55},
      {"0000", "32767", 0, 55},
      {"9900", "7", 99, 7},
      {"0001", "8", 100, 8},
      {"9979", "9", 7999, 9},
      // An entry out of the grid writes the cell it was brought to.
      {"12345", "3", 7999, 3},
      {"1285", "4", 7912, 4},
  };
  for (const auto& c : cases) {
    // Bytes after the grid are never touched.
    ScratchFile map(mapBytes(layout::kMapSize + 100));
    auto before = map.bytes();
    MapRig rig;
    rig.keyboard.line(map.path()).type("s").line(c.location).type("a").line(c.entry).type("q");
    EXPECT_TRUE(rig.run());
    auto after = map.bytes();
    EXPECT_EQ(after.size(), before.size());
    // No stored value equals the pattern's byte at its offset, so the write has to show as exactly
    // one change.
    EXPECT_EQ(test::changes(before, after), (Changes{{c.offset, c.stored}}))
        << c.location << ' ' << c.entry;
    EXPECT_EQ(rig.terrain(), num(c.stored)) << c.location << ' ' << c.entry;
  }
}

// The capital letter works like "a", and the script ends before the answer, which leaves the
// question standing.
TEST(MapEditor, TerrainPrompt) {
  ScratchFile map(mapBytes(layout::kMapSize));
  MapRig rig;
  rig.keyboard.line(map.path()).type("A");
  EXPECT_FALSE(rig.run());
  EXPECT_TRUE(textIs(rig.screen, 22, 0, "Enter Map Terrain", 15));
  EXPECT_EQ(rowText(rig.screen, 22), "Enter Map Terrain");
  EXPECT_EQ(rowText(rig.screen, 23), "?");
}

// 1000 bytes are rows 0 to 9, so "9909" is offset 999, the last byte, and "x" from there reaches
// offset 1000, the first one missing.
TEST(MapEditor, ShortMapFile) {
  ScratchFile map(mapBytes(1000));
  {
    // Inside the file the bytes show; past its end, 0.
    MapRig rig;
    rig.keyboard.line(map.path()).type("s").line("9909").type("q");
    EXPECT_TRUE(rig.run());
    EXPECT_EQ(rig.terrain(), num(terrainAt(999)));
    MapRig past;
    past.keyboard.line(map.path()).type("s").line("9909").type("xq");
    EXPECT_TRUE(past.run());
    EXPECT_EQ(past.location(), shownLocation(0, 10));
    EXPECT_EQ(past.terrain(), "     0");
  }
  {
    // A write inside keeps the length.
    auto before = map.bytes();
    MapRig rig;
    rig.keyboard.line(map.path()).type("s").line("9909").type("a").line("12").type("q");
    EXPECT_TRUE(rig.run());
    EXPECT_EQ(test::changes(before, map.bytes()), (Changes{{999, 12}}));
    EXPECT_EQ(map.bytes().size(), 1000u);
  }
  {
    // A cell past the end lands at its offset: the file grows to it, with
    // zeros between.
    auto expected = map.bytes();
    // "0510" is offset 1005: five zeros fill 1000 to 1004 and the new byte makes the length 1006.
    // The 12 written at 999 by the block before is still in the file.
    expected.resize(1005, 0);
    expected.push_back(21);
    MapRig rig;
    rig.keyboard.line(map.path()).type("s").line("0510").type("a").line("21").type("q");
    EXPECT_TRUE(rig.run());
    EXPECT_EQ(map.bytes(), expected);
    EXPECT_EQ(rig.location(), shownLocation(5, 10));
    EXPECT_EQ(rig.terrain(), "    21");
  }
}

// The name is opened as typed; a file that cannot be opened shows cell
// (0, 0) with terrain 0 whatever is pressed, and nothing is written or made.
TEST(MapEditor, MapThatCannotBeOpened) {
  // The names miss the real one by its extension, its case or a trailing blank; the folder and an
  // empty name follow. The lower-case name fails only on a file system that tells case apart.
  ScratchFile map(mapBytes(layout::kMapSize), "WORLD.MAP");
  auto dir = map.dir();
  std::string names[] = {
      (dir / "WORLD").string(),
      (dir / "world.map").string(),
      (dir / "WORLD.MAP ").string(),
      dir.string(),
      "",
  };
  for (const auto& name : names) {
    MapRig rig;
    rig.keyboard.line(name).type("xxyy").type("s").line("0512").type("a").line("30").type("y");
    EXPECT_FALSE(rig.run()) << name;
    EXPECT_EQ(rig.location(), shownLocation(0, 0)) << name;
    EXPECT_EQ(rig.terrain(), "     0") << name;
    EXPECT_EQ(map.bytes(), mapBytes(layout::kMapSize)) << name;
    std::vector<std::string> entries;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      entries.push_back(e.path().filename().string());
    // A name opened for writing by mistake would leave a new entry here.
    EXPECT_EQ(entries, std::vector<std::string>{"WORLD.MAP"}) << name;
  }
  // "q" still leads back.
  MapRig rig;
  rig.keyboard.line((dir / "WORLD").string()).type("q");
  EXPECT_TRUE(rig.run());
}

// "y" and then "x" lead from 0, 0 to 1, 1, which is offset 101.
TEST(MapEditor, NameWithoutExtensionOpensAsTyped) {
  ScratchFile map(mapBytes(layout::kMapSize), "terrain");
  MapRig rig;
  rig.keyboard.line(map.path()).type("yxq");
  EXPECT_TRUE(rig.run());
  EXPECT_EQ(rig.location(), shownLocation(1, 1));
  EXPECT_EQ(rig.terrain(), num(terrainAt(101)));
}

// "q" closes the map file, whether it was opened or not.
TEST(MapEditor, QuitClosesTheMapFile) {
  ScratchFile map(mapBytes(layout::kMapSize), "WORLD.MAP");
  for (const std::string& name : {map.path(), (map.dir() / "NONE.MAP").string()}) {
    // Counted before the run, so that files the test program itself holds open do not matter.
    const int open = test::openFileCount();
    MapRig rig;
    rig.keyboard.line(name).type("xa").line("3").type("q");
    EXPECT_TRUE(rig.run()) << name;
    EXPECT_EQ(test::openFileCount(), open) << name;
  }
}

// Both runs use one rig, so a position kept from the first, 1, 2, would show in the second.
TEST(MapEditor, StartsAtCellZeroOnEveryEntry) {
  ScratchFile map(mapBytes(layout::kMapSize));
  MapRig rig;
  rig.keyboard.line(map.path()).type("yyxq");
  EXPECT_TRUE(rig.run());
  EXPECT_EQ(rig.location(), shownLocation(1, 2));
  rig.keyboard.line(map.path()).type("q");
  EXPECT_TRUE(rig.run());
  EXPECT_EQ(rig.location(), shownLocation(0, 0));
  EXPECT_EQ(rig.terrain(), num(terrainAt(0)));
}

}  // namespace
}  // namespace morlit
