// NAME.bak: the copy of a file from before a run's first change, made once a
// run, whichever editor's handle changes it first.
#include "scenario/backup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "scenario/layout.h"
#include "shell/shell.h"
#include "support.h"

namespace morlit {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// One run of the editor on `scenario` with keys after the file name, backups
// on (or off).
void runEditor(const test::ScratchFile& scenario, const std::vector<std::string>& lines,
               bool keepBackups = true) {
  backup::reset();
  backup::enable(keepBackups);
  test::ScriptedKeyboard kb;
  kb.line(scenario.path());
  for (const std::string& l : lines) l.size() == 1 ? kb.type(l) : kb.line(l.substr(1));
  kb.type("q");
  Screen screen;
  Hardware hw{screen, kb};
  EXPECT_TRUE(test::runsToEnd([&] { runShell(hw); }));
  backup::enable(false);
}

// Keys: single characters as typed, "=TEXT" as a line.
const std::vector<std::string> kDayTo15 = {"h", "a", "=15", "q"};

TEST(Backup, MadeOnceARunBeforeTheFirstChangeWithTheBytesFromBefore) {
  test::ScratchFile f(test::distinctScenario(), "S.DAT");
  const Bytes original = f.bytes();
  const fs::path bak = f.path() + ".bak";
  // The date editor writes through the main program's handle, the weapon
  // editor through its own: one copy, of the file before either.
  runEditor(f, {"h", "a", "=15", "a", "=16", "q", "c", "c", "=9", "q"});
  EXPECT_EQ(test::fileBytes(bak), original);
  EXPECT_EQ(test::folderNames(f.dir()), (std::vector<std::string>{"S.DAT", "S.DAT.bak"}));
  const Bytes afterFirst = f.bytes();
  EXPECT_EQ(afterFirst[layout::kDateDay], 16);
  EXPECT_TRUE(backup::failures().empty());

  // The next run replaces it with the file as that run found it.
  runEditor(f, kDayTo15);
  EXPECT_EQ(test::fileBytes(bak), afterFirst);
  EXPECT_EQ(f.bytes()[layout::kDateDay], 15);
}

TEST(Backup, NoCopyWithoutAChangeOrWhenTurnedOff) {
  test::ScratchFile f(test::distinctScenario(), "S.DAT");
  test::ScratchFile::write(f.path() + ".bak", {1, 2, 3});
  // The day again as it is: written, but nothing changes.
  f.poke(layout::kDateDay, {7});
  runEditor(f, {"h", "a", "=7", "q"});
  EXPECT_EQ(test::fileBytes(f.path() + ".bak"), (Bytes{1, 2, 3}));
  // Turned off: the change is made and the older copy stays as it is.
  runEditor(f, kDayTo15, false);
  EXPECT_EQ(f.bytes()[layout::kDateDay], 15);
  EXPECT_EQ(test::fileBytes(f.path() + ".bak"), (Bytes{1, 2, 3}));
}

TEST(Backup, TheMapFileGetsItsOwnCopy) {
  test::ScratchFile scenario(test::emptyScenario(), "S.DAT");
  const fs::path map = scenario.dir() / "S.MAP";
  test::ScratchFile::write(map, Bytes(layout::kMapSize, 3));
  runEditor(scenario, {"i", "=" + map.string(), "a", "=21", "q"});
  EXPECT_EQ(test::fileBytes(map.string() + ".bak"), Bytes(layout::kMapSize, 3));
  EXPECT_EQ(test::fileBytes(map)[0], 21);
  EXPECT_FALSE(fs::exists(scenario.path() + ".bak")) << "the scenario did not change";
}

TEST(Backup, ACopyThatCannotBeMadeIsReportedAndTheChangeGoesAhead) {
  test::ScratchFile f(test::distinctScenario(), "S.DAT");
  test::giveToUnprivileged(f);
  ::chmod(f.dir().c_str(), 0555);  // no new file in the folder
  test::asUnprivileged([&] {
    runEditor(f, {"h", "a", "=15", "a", "=16", "q"});
    const auto failures = backup::failures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].path, f.path());
    EXPECT_EQ(failures[0].why, "Permission denied");
  });
  EXPECT_EQ(f.bytes()[layout::kDateDay], 16);
  EXPECT_EQ(test::folderNames(f.dir()), (std::vector<std::string>{"S.DAT"}));
}

}  // namespace
}  // namespace morlit
