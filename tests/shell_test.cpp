/*
 * Drives the shell with scripted keys and checks what it leaves on the screen: the banner and file
 * prompt, the main menu, and the steps between them. A test queues lines and keys on a Rig, runs
 * the shell until it quits or the script runs out, and then reads rows, colours and the cursor. A
 * script that stops early leaves the screen at the point under test, so a false result from the
 * run is the expected outcome there. Scratch files with different days in their date tell which
 * file is open, and the file name check is also tested by itself.
 */
#include "shell/shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "editors/main_unit.h"
#include "scenario/layout.h"
#include "shell/file_check.h"
#include "support.h"

namespace morlit {
namespace {

using test::colourAt;
using test::Rig;
using test::rowText;
using test::ScratchFile;
using test::textIs;

// Runs the shell until the script ends; true when it ended by quitting.
bool runScript(Rig& rig) {
  // The value 1 is compared only if runShell returns, as it does on quitting.
  return test::runsToEnd([&] { EXPECT_EQ(runShell(rig.hw), 1); });
}

// Rows 14 to 24 must be blank, so a banner or prompt left over from before the menu fails the
// check. Empty lines skip the colour test, as they have no text to compare.
void expectMainMenu(const Screen& s) {
  const char* lines[] = {"Varnock Editor",
                         "",
                         "Select Editing Option",
                         "(a)  Ship Class",
                         "(b)  Ships",
                         "(c)  Weapons",
                         "(d)  Task Force",
                         "(e)  Aircraft",
                         "(f)  Air Units",
                         "(g)  Bases",
                         "(h)  Scenario Date",
                         "(i)  Map Data",
                         "(j)  Choose another file",
                         "(q)  Quit"};
  for (int r = 0; r < 14; ++r) {
    EXPECT_EQ(rowText(s, r), lines[r]) << "row " << r;
    if (*lines[r]) {
      EXPECT_TRUE(textIs(s, r, 0, lines[r], 15)) << "row " << r;
    }
  }
  for (int r = 14; r < 25; ++r) EXPECT_EQ(rowText(s, r), "") << "row " << r;
}

// The script is empty, so the shell stops at its first read, with the cursor in column 1 right
// after the "?".
TEST(Shell, BannerAndFilePrompt) {
  Rig rig;
  EXPECT_FALSE(runScript(rig));
  EXPECT_TRUE(textIs(rig.screen, 3, 0, "MORLIT: TRELLIQ VARNOCK SCENARIO EDITOR", 14));
  EXPECT_TRUE(textIs(rig.screen, 4, 0, "Version 1.0", 14));
  EXPECT_TRUE(textIs(rig.screen, 5, 0, "by Ardmoth", 14));
  EXPECT_NE(rowText(rig.screen, 6), "");
  EXPECT_EQ(colourAt(rig.screen, 6, 0), 14);
  EXPECT_TRUE(textIs(rig.screen, 21, 0, "Choose File to edit (or q to quit):", 15));
  // The "?" keeps the colour of its cell, which nothing has printed on.
  EXPECT_TRUE(textIs(rig.screen, 22, 0, "?", 7));
  EXPECT_EQ(rig.keyboard.lastCursor().row, 22);
  EXPECT_EQ(rig.keyboard.lastCursor().col, 1);
}

TEST(Shell, QuitFromTheFilePrompt) {
  Rig rig;
  rig.keyboard.line("q");
  EXPECT_TRUE(runScript(rig));
  EXPECT_TRUE(textIs(rig.screen, 0, 0, "Thanks for using MORLIT editor!", 15));
  for (int r = 1; r < 25; ++r) EXPECT_EQ(rowText(rig.screen, r), "");
}

// A capital Q, or a q after a blank, does not quit here but is taken as a file name. Each name
// gets a fresh Rig, because a short entry would otherwise keep the tail of a longer one on rows 18
// and 22.
TEST(Shell, InvalidNamesAskAgainWithoutClearing) {
  ScratchFile f(10);
  std::string dir = f.dir().string();
  ::mkdir((dir + "/sub").c_str(), 0700);
  std::ofstream(dir + "/.hidden").put('x');
  for (std::string bad : {std::string("Q"), std::string(""), std::string(" q"), dir + "/sub",
                          dir + "/.hidden", dir + "/.h*", dir + "/SCENARIO.DAT",
                          dir + "/missing.dat", dir + "/sub/", std::string("/dev/null")}) {
    Rig rig;
    rig.keyboard.line(bad);
    EXPECT_FALSE(runScript(rig)) << bad;
    EXPECT_EQ(rowText(rig.screen, 18), bad.substr(0, 80)) << bad;
    EXPECT_TRUE(textIs(rig.screen, 19, 0, "This is an invalid file - please try again.", 15));
    EXPECT_TRUE(textIs(rig.screen, 3, 0, "MORLIT", 14)) << "the banner stays";
    EXPECT_EQ(rowText(rig.screen, 22), "?" + bad);
    // The new prompt's "?" stands on row 22 again, over the old entry.
    EXPECT_EQ(rig.keyboard.lastCursor().row, 22);
  }
}

TEST(Shell, ShorterNameLeavesTheLongerOnesTail) {
  Rig rig;
  // The three characters of "/nx" replace "/no", and the rest of the first name,
  // "nexistent/longer-name", stays where it was.
  rig.keyboard.line("/nonexistent/longer-name").line("/nx");
  EXPECT_FALSE(runScript(rig));
  EXPECT_EQ(rowText(rig.screen, 18), "/nxnexistent/longer-name");
  EXPECT_EQ(rowText(rig.screen, 22), "?/nxnexistent/longer-name");
}

// The check accepts regular files whose names do not start with a dot, whether named in full or by
// wildcard: "fold*" meets just a directory and "*secret*" just a hidden file, so both fail. Letter
// case counts, and brackets stand for themselves, so "[x].dat" finds the file of that very name.
TEST(FileCheck, WildcardsMatchRegularVisibleFiles) {
  ScratchFile f(10, "camp.dat");
  std::string dir = f.dir().string();
  ::mkdir((dir + "/folder.dat").c_str(), 0700);
  std::ofstream(dir + "/.secret.dat").put('x');
  std::ofstream(dir + "/[x].dat").put('x');
  struct Case {
    std::string name;
    bool exists;
  } cases[] = {
      {dir + "/camp.dat", true},     {dir + "/*.*", true},
      {dir + "/c?mp.dat", true},     {dir + "/*", true},
      {dir + "/CAMP.DAT", false},    {dir + "/camp.da", false},
      {dir + "/folder.dat", false},  {dir + "/fold*", false},
      {dir + "/.secret.dat", false}, {dir + "/*secret*", false},
      {dir + "/[x].dat", true},      {dir + "/[y].dat", false},
      {dir + "/*/camp.dat", false},  {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(scenarioFileExists(c.name), c.exists) << c.name;
}

TEST(Shell, ValidFileShowsTheMenuAndQQuits) {
  ScratchFile f(test::emptyScenario());
  Rig rig;
  rig.keyboard.line(f.path());
  EXPECT_FALSE(runScript(rig));
  expectMainMenu(rig.screen);

  Rig quit;
  // PgDn quits the menu like the letter does. Its extended code on a PC keyboard is 81, which is
  // also the character code of "Q".
  quit.keyboard.line(f.path()).key(keys::scan(keys::kPgDn));
  EXPECT_TRUE(runScript(quit));
  EXPECT_TRUE(textIs(quit.screen, 0, 0, "Thanks for using MORLIT editor!", 15));
}

TEST(Shell, MenuIgnoresOtherKeysAndTakesUpperCase) {
  ScratchFile f(test::emptyScenario());
  Rig rig;
  rig.keyboard.line(f.path()).type("1 \rkzQ");
  for (Key k : {keys::scan(keys::kLeft), keys::scan(keys::kRight), keys::scan(keys::kEnd),
                keys::scan(keys::kDown), keys::ch(keys::kEsc), keys::ch(keys::kBreak)})
    rig.keyboard.key(k);
  // "Q" is the first key that counts; the script ends with keys left over.
  EXPECT_TRUE(runScript(rig));
}

TEST(Shell, ChooseAnotherFileUnderTheMenu) {
  ScratchFile a(test::emptyScenario(), "a.dat");
  ScratchFile b(test::emptyScenario(), "b.dat");
  b.poke(layout::kDateDay, {21});
  Rig rig;
  rig.keyboard.line(a.path()).type("j");
  EXPECT_FALSE(runScript(rig));
  EXPECT_TRUE(textIs(rig.screen, 0, 0, "Varnock Editor", 15));
  EXPECT_TRUE(textIs(rig.screen, 13, 0, "(q)  Quit", 15));
  EXPECT_TRUE(textIs(rig.screen, 21, 0, "Choose File to edit (or q to quit):", 15));

  Rig next;
  // Day 21 is in b.dat alone, so seeing it on the date screen shows that the second file took the
  // place of the first.
  next.keyboard.line(a.path()).type("j").line(b.path()).type("h");
  EXPECT_FALSE(runScript(next));
  EXPECT_EQ(test::text(next.screen, 3, 20, 6), "    21");

  Rig quit;
  quit.keyboard.line(a.path()).type("j").line("q");
  EXPECT_TRUE(runScript(quit));
}

TEST(Shell, UnreadableFileShowsZerosAndWritesNothing) {
  ScratchFile f(test::emptyScenario());
  // With 9 stored in the file, the 0 expected on the screen below cannot have been read from it.
  f.poke(layout::kDateDay, {9});
  Rig rig;
  // A wildcard name passes the check but opens nothing.
  std::string pattern = f.dir().string() + "/*.dat";
  rig.keyboard.line(pattern).type("h").type("a").line("5");
  // Taken after the poke and before the run, so the 5 entered as the day would show as a
  // difference if it reached the file.
  auto before = f.bytes();
  EXPECT_FALSE(runScript(rig));
  EXPECT_EQ(test::text(rig.screen, 3, 20, 6), "     0");
  EXPECT_EQ(f.bytes(), before);
}

// With a path given, the first scripted key already goes to the menu. The days 12 in a.dat and 0
// in b.dat tell the two files apart after "j".
TEST(Shell, FileFromTheCommandLineGoesStraightToTheMenu) {
  ScratchFile a(test::emptyScenario(), "a.dat");
  ScratchFile b(test::emptyScenario(), "b.dat");
  a.poke(layout::kDateDay, {12});
  Rig rig;
  rig.keyboard.type("h");
  EXPECT_FALSE(test::runsToEnd([&] { runShell(rig.hw, a.path()); }));
  EXPECT_EQ(test::text(rig.screen, 3, 20, 6), "    12");

  // "j" asks for another file, which then opens as if typed first.
  Rig next;
  next.keyboard.type("j").line(b.path()).type("h");
  EXPECT_FALSE(test::runsToEnd([&] { runShell(next.hw, a.path()); }));
  EXPECT_EQ(test::text(next.screen, 3, 20, 6), "     0");

  Rig quit;
  quit.keyboard.type("q");
  EXPECT_TRUE(test::runsToEnd([&] { EXPECT_EQ(runShell(quit.hw, a.path()), 1); }));
  EXPECT_TRUE(textIs(quit.screen, 0, 0, "Thanks for using MORLIT editor!", 15));
  Rig menu;
  EXPECT_FALSE(test::runsToEnd([&] { runShell(menu.hw, a.path()); }));
  expectMainMenu(menu.screen);
}

}  // namespace
}  // namespace morlit
