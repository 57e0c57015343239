// The editor among other programs at work on its files: a new file renamed
// over the one open, the file deleted, a write that fails, a backup that
// cannot be made, another editor holding the file. Nothing may look written
// that is not, and the bottom row says at once what happened.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "scenario/backup.h"
#include "scenario/file_handle.h"
#include "scenario/file_lock.h"
#include "scenario/layout.h"
#include "scenario/schema.h"
#include "shell/shell.h"
#include "support.h"

namespace morlit {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test::rowText;

constexpr std::uint8_t kLightRed = 12;

// A folder with S.DAT and M.MAP, the current one while the test runs, so the
// names are typed as a user types them.
class Folder {
 public:
  Folder() : scenario_(test::distinctScenario(), "S.DAT"), away_(fs::current_path()) {
    Bytes map(layout::kMapSize);
    for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<std::uint8_t>(i % 50);
    test::ScratchFile::write(scenario_.dir() / "M.MAP", map);
    fs::current_path(scenario_.dir());
  }
  ~Folder() { fs::current_path(away_); }
  const test::ScratchFile& scenario() const { return scenario_; }
  fs::path dir() const { return scenario_.dir(); }

  // Another program saves `name` as `bytes` the way many do: a new file
  // renamed over the old one, which is kept under NAME.old to be looked at.
  static void replace(const std::string& name, const Bytes& bytes) {
    fs::create_hard_link(name, name + ".old");
    test::ScratchFile::write(name + ".new", bytes);
    fs::rename(name + ".new", name);
  }

 private:
  test::ScratchFile scenario_;
  fs::path away_;
};

// Sees the bottom row, and the whole screen, at every wait for a key: a
// notice stands there only while the program waits.
class Watching : public test::ChangingKeyboard {
 public:
  explicit Watching(const Screen& screen) : screen_(screen) {}
  Key wait(CursorHint cursor) override {
    bottom.push_back(rowText(screen_, kRows - 1));
    bottomColour.push_back(test::colourAt(screen_, kRows - 1, 0));
    std::vector<std::string> rows;
    for (int r = 0; r < kRows - 1; ++r) rows.push_back(rowText(screen_, r));
    screens.push_back(rows);
    return ChangingKeyboard::wait(cursor);
  }
  // Waits counted from 1, as ChangingKeyboard counts them.
  const std::string& bottomAt(int wait) const { return bottom.at(wait - 1); }
  std::uint8_t colourAt(int wait) const { return bottomColour.at(wait - 1); }
  const std::vector<std::string>& screenAt(int wait) const { return screens.at(wait - 1); }

  std::vector<std::string> bottom;
  std::vector<std::uint8_t> bottomColour;
  std::vector<std::vector<std::string>> screens;

 private:
  const Screen& screen_;
};

int keysOf(const std::string& line) { return static_cast<int>(line.size()) + 1; }

struct EditorCase {
  const char* menuKey;
  const char* fieldKey;  // a field that takes 9 as it is
  bool map;              // the map editor, which asks for its own file
  std::uint32_t offset;  // where that field of record 1 (cell 0) lies
};

const EditorCase kEditors[] = {
    {"a", "k", false, schema::field("ship_classes", "durability").at(1)},
    {"b", "c", false, schema::field("ships", "damage").at(1)},
    {"c", "c", false, schema::field("weapons", "range").at(1)},
    {"d", "g", false, schema::field("task_forces", "ships").at(1)},
    {"e", "c", false, schema::field("aircraft", "maneuver").at(1)},
    {"f", "d", false, schema::field("air_units", "experience").at(1)},
    {"g", "c", false, schema::field("bases", "capacity").at(1)},
    {"h", "a", false, schema::field("date", "day").at(1)},
    {"i", "a", true, schema::kMapTerrain.at(0)},
};

// One run of the editor on the folder's files, typed as far as the first
// screen of editor `e`; the test types the rest.
struct EditorRun {
  // From the banner on, all typed by the test.
  EditorRun() : kb(screen), field(0) {}
  explicit EditorRun(const EditorCase& e)
      : kb(screen), field(keysOf("S.DAT") + 1 + (e.map ? keysOf("M.MAP") : 0) + 1) {
    kb.line("S.DAT").type(e.menuKey);
    if (e.map) kb.line("M.MAP");
  }
  // Until "q" at the end of the script (true) or the script runs out.
  bool go() {
    Hardware hw{screen, kb};
    return test::runsToEnd([&] { runShell(hw); });
  }
  Screen screen;
  Watching kb;
  const int field;  // the wait for the first key in the editor
};

// The editor's first screen on the files as they stand.
std::vector<std::string> firstScreen(const EditorCase& e) {
  EditorRun run(e);
  EXPECT_FALSE(run.go());
  return run.kb.screens.back();
}

TEST(OtherWriters, AFileRenamedOverTheOpenOneIsFollowed) {
  for (const EditorCase& e : kEditors) {
    SCOPED_TRACE(std::string("menu key ") + e.menuKey);
    Folder folder;
    const std::string name = e.map ? "M.MAP" : "S.DAT";
    const Bytes original = test::fileBytes(name);
    // The other program's version differs in every byte.
    Bytes theirs = original;
    for (auto& b : theirs) b = static_cast<std::uint8_t>(b ^ 0x55);

    EditorRun run(e);
    Watching& kb = run.kb;
    const int field = run.field;
    kb.at(field, [&] { Folder::replace(name, theirs); });
    kb.type(e.fieldKey).line("9").type("q").type("q");
    ASSERT_TRUE(run.go());

    // The edit is in the new file, beside every byte the other program
    // wrote; the old file got nothing.
    Bytes expected = theirs;
    expected[e.offset] = 9;
    EXPECT_EQ(test::fileBytes(name), expected);
    EXPECT_EQ(test::fileBytes(name + ".old"), original);

    // At the wait after the entry: the notice, in light red, once.
    const int after = field + keysOf("9") + 1;
    EXPECT_EQ(kb.bottomAt(after),
              name + " was replaced by another program; now editing the new file");
    EXPECT_EQ(kb.colourAt(after), kLightRed);
    EXPECT_EQ(kb.bottomAt(after + 1), "");
    // The record is drawn from the new file: as a fresh run shows it.
    EXPECT_EQ(kb.screenAt(after), firstScreen(e));
    EXPECT_NE(kb.screenAt(after), kb.screenAt(field));
  }
}

TEST(OtherWriters, AFileThatIsGoneIsNotWrittenNorMadeAgain) {
  Folder folder;
  const Bytes original = folder.scenario().bytes();
  const EditorCase& weapons = kEditors[2];
  EditorRun run(weapons);
  Watching& kb = run.kb;
  const int field = run.field;
  const int second = field + 3;  // "c", "9", Enter
  const int third = second + 3;
  Bytes later = original;
  later[0] = 1;
  kb.at(field, [] { fs::remove("S.DAT"); });
  // A file of that name again: the next edit goes there.
  kb.at(third, [&] { test::ScratchFile::write("S.DAT", later); });
  kb.type("c").line("9").type("c").line("8").type("c").line("7").type("q").type("q");
  ASSERT_TRUE(run.go());

  for (int wait : {second, third}) {
    EXPECT_EQ(kb.bottomAt(wait), "S.DAT is gone; the change was not written");
    EXPECT_EQ(kb.colourAt(wait), kLightRed);
    // The screen shows what the file holds: the range unchanged.
    EXPECT_EQ(kb.screenAt(wait), kb.screenAt(field));
  }
  EXPECT_EQ(kb.bottomAt(third + 3),
            "S.DAT was replaced by another program; now editing the new file");
  later[weapons.offset] = 7;
  EXPECT_EQ(test::fileBytes("S.DAT"), later);
  EXPECT_EQ(test::folderNames(folder.dir()), (std::vector<std::string>{"M.MAP", "S.DAT"}));
}

TEST(OtherWriters, AFolderInTheFilesPlaceIsNoFile) {
  Folder folder;
  EditorRun run(kEditors[7]);
  run.kb.at(run.field, [] {
    fs::remove("S.DAT");
    fs::create_directory("S.DAT");
  });
  run.kb.type("a").line("9").type("q").type("q");
  ASSERT_TRUE(run.go());
  EXPECT_EQ(run.kb.bottomAt(run.field + 3), "S.DAT is gone; the change was not written");
  EXPECT_TRUE(fs::is_directory("S.DAT"));
  EXPECT_TRUE(fs::is_empty("S.DAT"));
}

TEST(OtherWriters, AFailedWriteIsSaidAndTheScreenShowsTheFile) {
  struct Case {
    int err;
    const char* reason;
  };
  for (const Case c : {Case{ENOSPC, "No space left on device"}, Case{EIO, "Input/output error"}}) {
    Folder folder;
    const Bytes original = folder.scenario().bytes();
    EditorRun run(kEditors[1]);
    Watching& kb = run.kb;
    const int field = run.field;
    kb.at(field, [&] { FileHandle::failNextWrite(c.err); });
    kb.type("c").line("9").type("q").type("q");
    ASSERT_TRUE(run.go());
    EXPECT_EQ(kb.bottomAt(field + 3),
              std::string("S.DAT: the change was not written: ") + c.reason);
    EXPECT_EQ(kb.colourAt(field + 3), kLightRed);
    EXPECT_EQ(kb.screenAt(field + 3), kb.screenAt(field));
    EXPECT_EQ(folder.scenario().bytes(), original);
  }
}

TEST(OtherWriters, ABackupThatCannotBeMadeIsSaidAtOnce) {
  Folder folder;
  test::giveToUnprivileged(folder.scenario());
  ::chmod(folder.dir().c_str(), 0555);  // no new file in the folder
  test::asUnprivileged([&] {
    backup::reset();
    backup::enable(true);
    EditorRun run(kEditors[7]);
    Watching& kb = run.kb;
    const int field = run.field;
    kb.type("a").line("9").type("a").line("8").type("q").type("q");
    EXPECT_TRUE(run.go());
    backup::enable(false);
    EXPECT_EQ(kb.bottomAt(field + 3), "no backup S.DAT.bak: Permission denied");
    EXPECT_EQ(kb.colourAt(field + 3), kLightRed);
    // Said once, before the first change; until the next key only.
    EXPECT_EQ(kb.bottomAt(field + 4), "");
    EXPECT_EQ(kb.bottomAt(field + 6), "");
    EXPECT_EQ(backup::failures().size(), 1u);
  });
  ::chmod(folder.dir().c_str(), 0755);
  EXPECT_EQ(folder.scenario().bytes()[layout::kDateDay], 8);
  EXPECT_EQ(test::folderNames(folder.dir()), (std::vector<std::string>{"M.MAP", "S.DAT"}));
}

TEST(OtherWriters, TheNewFileGetsItsOwnBackup) {
  Folder folder;
  const Bytes original = folder.scenario().bytes();
  Bytes theirs = original;
  theirs[0] = 1;
  backup::reset();
  backup::enable(true);
  EditorRun run(kEditors[7]);
  run.kb.at(run.field + 3, [&] { Folder::replace("S.DAT", theirs); });
  run.kb.type("a").line("9").type("a").line("8").type("q").type("q");
  EXPECT_TRUE(run.go());
  backup::enable(false);
  // The copy is of the new file as the other program left it.
  EXPECT_EQ(test::fileBytes("S.DAT.bak"), theirs);
  Bytes expected = theirs;
  expected[layout::kDateDay] = 8;
  EXPECT_EQ(test::fileBytes("S.DAT"), expected);
}

TEST(OtherWriters, EveryHandleOfTheRunFollowsTheFileButSaysItOnce) {
  Folder folder;
  Bytes theirs = folder.scenario().bytes();
  theirs[0] = 1;
  // In the weapon editor, with a handle of its own, then in the date
  // editor, through the main program's handle, still on the old file.
  const EditorCase& weapons = kEditors[2];
  EditorRun run(weapons);
  run.kb.at(run.field, [&] { Folder::replace("S.DAT", theirs); });
  run.kb.type("c").line("9").type("q").type("h").type("a").line("8").type("q").type("q");
  ASSERT_TRUE(run.go());
  int notices = 0;
  for (const std::string& row : run.kb.bottom) notices += !row.empty();
  EXPECT_EQ(notices, 1);
  Bytes expected = theirs;
  expected[weapons.offset] = 9;
  expected[layout::kDateDay] = 8;
  EXPECT_EQ(test::fileBytes("S.DAT"), expected);
  EXPECT_EQ(test::fileBytes("S.DAT.old"), test::distinctScenario());
}

// The screen of a fresh run on the files as they stand: editor `menuKey`
// entered and `batches` typed there, each as its own batch of keys.
std::vector<std::string> screenAfter(const char* menuKey, const std::vector<std::string>& batches) {
  EditorRun run;
  run.kb.line("S.DAT").type(menuKey);
  for (const std::string& b : batches) run.kb.type(b);
  EXPECT_FALSE(run.go());
  return run.kb.screens.back();
}

// The other program's version of S.DAT: every byte changed, ship 1's damage
// 66.
Bytes theirVersion() {
  Bytes theirs = test::fileBytes("S.DAT");
  for (auto& b : theirs) b = static_cast<std::uint8_t>(b ^ 0x55);
  theirs[schema::field("ships", "damage").at(1)] = 66;
  return theirs;
}

// The editors the main program serves on its own handle, which stays open
// on the old file while a module's handle follows the new one.
const EditorCase* const kMainUnitEditors[] = {&kEditors[0], &kEditors[1], &kEditors[7]};

TEST(OtherWriters, TheMainProgramsEditorsShowTheFileAModuleFollowed) {
  for (const EditorCase* e : kMainUnitEditors) {
    SCOPED_TRACE(std::string("menu key ") + e->menuKey);
    Folder folder;
    const Bytes theirs = theirVersion();
    // The weapon editor's warhead, written into the new file.
    EditorRun run(kEditors[2]);
    Watching& kb = run.kb;
    kb.at(run.field, [&] { Folder::replace("S.DAT", theirs); });
    kb.type("b").line("5").type("q").type(e->menuKey);
    EXPECT_FALSE(run.go());

    const int weaponAfter = run.field + keysOf("5") + 1;
    EXPECT_EQ(kb.bottomAt(weaponAfter),
              "S.DAT was replaced by another program; now editing the new file");
    // The editor's first screen is the new file's, with no second notice.
    const int entered = weaponAfter + 2;
    EXPECT_EQ(static_cast<int>(kb.screens.size()), entered);
    EXPECT_EQ(kb.bottomAt(entered), "");
    EXPECT_EQ(kb.screenAt(entered), screenAfter(e->menuKey, {}));
    if (std::string(e->menuKey) == "b") {
      EXPECT_TRUE(test::textIs(run.screen, 5, 20, "    66", 15));
    }
    Bytes expected = theirs;
    expected[schema::field("weapons", "warhead").at(1)] = 5;
    EXPECT_EQ(test::fileBytes("S.DAT"), expected);
    EXPECT_EQ(test::fileBytes("S.DAT.old"), test::distinctScenario());
  }
}

// Another program saves S.DAT, or deletes it, while a screen of the main
// program's editors is shown, or the main menu; then a key draws a screen.
struct RedrawCase {
  const char* what;
  const char* menuKey;
  bool atMenu;                       // the change comes at the main menu
  std::vector<std::string> batches;  // typed after the change, in the editor
  int noticeAt;                      // the wait that shows the notice, counted from the change
};

const RedrawCase kRedraws[] = {
    {"ship classes entered", "a", true, {}, 1},
    {"date entered", "h", true, {}, 1},
    {"next class", "a", false, {"n"}, 1},
    {"next ship, then last", "b", false, {"n", "l"}, 1},
    {"ship selected", "b", false, {"s", "7\r"}, 3},
    {"a list, then the ship after it", "b", false, {"w", "q"}, 1},
};

TEST(OtherWriters, EveryScreenShowsTheFileThePathNames) {
  for (const RedrawCase& c : kRedraws) {
    SCOPED_TRACE(c.what);
    Folder folder;
    const Bytes theirs = theirVersion();
    EditorRun run;
    Watching& kb = run.kb;
    const int change = keysOf("S.DAT") + (c.atMenu ? 1 : 2);
    kb.at(change, [&] { Folder::replace("S.DAT", theirs); });
    kb.line("S.DAT").type(c.menuKey);
    for (const std::string& b : c.batches) kb.type(b);
    EXPECT_FALSE(run.go());

    const int at = change + c.noticeAt;
    const std::string notice = "S.DAT was replaced by another program; now editing the new file";
    EXPECT_EQ(kb.bottomAt(at), notice);
    EXPECT_EQ(kb.colourAt(at), kLightRed);
    EXPECT_EQ(std::count(kb.bottom.begin(), kb.bottom.end(), notice), 1);
    EXPECT_EQ(kb.screens.back(), screenAfter(c.menuKey, c.batches));
    EXPECT_EQ(test::fileBytes("S.DAT"), theirs);
  }
}

TEST(OtherWriters, AScreenOfAFileThatIsGoneShowsItAsItWas) {
  for (const RedrawCase& c : kRedraws) {
    SCOPED_TRACE(c.what);
    Folder folder;
    const std::vector<std::string> before = screenAfter(c.menuKey, c.batches);
    EditorRun run;
    Watching& kb = run.kb;
    const int change = keysOf("S.DAT") + (c.atMenu ? 1 : 2);
    kb.at(change, [] { fs::remove("S.DAT"); });
    kb.line("S.DAT").type(c.menuKey);
    for (const std::string& b : c.batches) kb.type(b);
    // A key that draws nothing: the notice goes with it.
    kb.type("x");
    EXPECT_FALSE(run.go());

    const int at = change + c.noticeAt;
    EXPECT_EQ(kb.bottomAt(at), "S.DAT is gone; showing it as it was");
    EXPECT_EQ(kb.colourAt(at), kLightRed);
    const int last = static_cast<int>(kb.screens.size());
    EXPECT_EQ(kb.bottomAt(last - 1), "S.DAT is gone; showing it as it was");
    EXPECT_EQ(kb.bottomAt(last), "");
    EXPECT_EQ(kb.screenAt(last), before);
    EXPECT_EQ(test::folderNames(folder.dir()), (std::vector<std::string>{"M.MAP"}));
  }
}

TEST(OtherWriters, ASecondEditorDoesNotOpenAHeldScenario) {
  Folder folder;
  filelock::Lock elsewhere;
  ASSERT_EQ(filelock::take("S.DAT", filelock::Role::kEditor, elsewhere), filelock::Status::kTaken);
  EditorRun run;
  run.kb.line("S.DAT").line("q");
  ASSERT_TRUE(run.go());
  // As after a failed check: the name, the message, a new prompt.
  const auto& prompt = run.kb.screenAt(keysOf("S.DAT") + 1);
  EXPECT_EQ(prompt.at(18), "S.DAT");
  EXPECT_EQ(prompt.at(19), "This file is open in another editor - please try again.");
  EXPECT_EQ(prompt.at(21), "Choose File to edit (or q to quit):");
  EXPECT_EQ(prompt.at(22), "?S.DAT");  // the old entry stays until overwritten
  EXPECT_EQ(rowText(run.screen, 0), "Thanks for using MORLIT editor!");
  EXPECT_EQ(folder.scenario().bytes(), test::distinctScenario());
}

TEST(OtherWriters, TheMessageOfAHeldScenarioStandsInWhite) {
  Folder folder;
  filelock::Lock elsewhere;
  ASSERT_EQ(filelock::take("S.DAT", filelock::Role::kEditor, elsewhere), filelock::Status::kTaken);
  EditorRun run;
  run.kb.line("S.DAT");
  EXPECT_FALSE(run.go());
  EXPECT_TRUE(test::textIs(run.screen, 18, 0, "S.DAT", 15));
  EXPECT_TRUE(test::textIs(run.screen, 19, 0,
                           "This file is open in another editor - please try again.", 15));
}

TEST(OtherWriters, AMapAnotherEditorHoldsIsLeftAlone) {
  Folder folder;
  const Bytes map = test::fileBytes("M.MAP");
  filelock::Lock elsewhere;
  ASSERT_EQ(filelock::take("M.MAP", filelock::Role::kEditor, elsewhere), filelock::Status::kTaken);
  EditorRun run(kEditors[8]);
  // Enter is a key like any other here, and leads back to the main menu.
  run.kb.key(keys::ch(keys::kEnter)).type("q");
  ASSERT_TRUE(run.go());
  EXPECT_EQ(run.kb.screenAt(run.field).at(5),
            "This map is open in another editor - press any key.");
  EXPECT_EQ(run.kb.screenAt(run.field + 1).at(0), "Varnock Editor");
  EXPECT_EQ(test::fileBytes("M.MAP"), map);
  EXPECT_EQ(test::folderNames(folder.dir()), (std::vector<std::string>{"M.MAP", "S.DAT"}));
}

TEST(OtherWriters, TheEditorHoldsItsFilesUntilItLetsGo) {
  Folder folder;
  const auto toolFinds = [](const char* name) {
    filelock::Lock lock;
    return filelock::take(name, filelock::Role::kTool, lock, std::chrono::milliseconds(0));
  };
  using filelock::Status;
  Screen screen;
  test::ChangingKeyboard kb;
  const int atMenu = keysOf("S.DAT") + 1;
  const int inMap = atMenu + 1 + keysOf("M.MAP");
  kb.at(atMenu, [&] {
    EXPECT_EQ(toolFinds("S.DAT"), Status::kEditor);
    EXPECT_EQ(toolFinds("M.MAP"), Status::kTaken);
  });
  kb.at(inMap, [&] { EXPECT_EQ(toolFinds("M.MAP"), Status::kEditor); });
  // Back at the menu the map is let go; after "j" the scenario too.
  kb.at(inMap + 1, [&] {
    EXPECT_EQ(toolFinds("M.MAP"), Status::kTaken);
    EXPECT_EQ(toolFinds("S.DAT"), Status::kEditor);
  });
  kb.at(inMap + 2, [&] { EXPECT_EQ(toolFinds("S.DAT"), Status::kTaken); });
  kb.line("S.DAT").type("i").line("M.MAP").type("q").type("j").line("q");
  Hardware hw{screen, kb};
  EXPECT_TRUE(test::runsToEnd([&] { runShell(hw); }));
  EXPECT_TRUE(kb.done());
}

}  // namespace
}  // namespace morlit
