// The scenario file or the map file changes underneath an open editor:
// truncated to nothing or deleted. Nothing may crash, reads show 0 or empty
// names, a deleted file never comes back, an edit of a truncated file grows
// it only to the end of the field written, and "q" still leads back to the
// menu and to the farewell.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "scenario/layout.h"
#include "scenario/schema.h"
#include "shell/shell.h"
#include "support.h"

namespace morlit {
namespace {

namespace fs = std::filesystem;
using test::rowText;

struct EditorCase {
  const char* menuKey;
  const char* fieldKey;  // a field that takes a number
  bool map;              // the map editor, which asks for its own file
  std::uint32_t end;     // where the field that key writes ends, in record 1
};

const EditorCase kEditors[] = {
    {"a", "k", false, schema::field("ship_classes", "durability").end(1)},
    {"b", "c", false, schema::field("ships", "damage").end(1)},
    {"c", "c", false, schema::field("weapons", "range").end(1)},
    {"d", "g", false, schema::field("task_forces", "ships").end(1)},
    {"e", "c", false, schema::field("aircraft", "maneuver").end(1)},
    {"f", "d", false, schema::field("air_units", "experience").end(1)},
    {"g", "c", false, schema::field("bases", "capacity").end(1)},
    {"h", "a", false, schema::field("date", "day").end(1)},
    {"i", "a", true, schema::kMapTerrain.end(0)},
};

enum class Change { kTruncate, kDelete };

void runCase(const EditorCase& e, Change change) {
  SCOPED_TRACE(std::string("menu key ") + e.menuKey +
               (change == Change::kTruncate ? " truncated" : " deleted"));
  std::vector<std::uint8_t> bytes(layout::kScenarioSize, 0x41);
  test::ScratchFile scenario(bytes, "S.DAT");
  test::ScratchFile map(std::vector<std::uint8_t>(layout::kMapSize, 7), "M.MAP");
  const std::string target = e.map ? map.path() : scenario.path();

  // The change comes once the editor shows its screen: at the key after the
  // file name, the menu key (and the map file's name).
  const int changeAt =
      static_cast<int>(scenario.path().size() + 1 + 1 + (e.map ? map.path().size() + 1 : 0)) + 1;
  test::ChangingKeyboard kb(changeAt, [&] {
    if (change == Change::kTruncate)
      fs::resize_file(target, 0);
    else
      fs::remove(target);
  });
  kb.line(scenario.path()).type(e.menuKey);
  if (e.map) kb.line(map.path());
  kb.type(e.fieldKey).line("9").type("q").type("q");
  Screen screen;
  Hardware hw{screen, kb};
  try {
    EXPECT_EQ(runShell(hw), 1);
  } catch (test::ScriptedKeyboard::OutOfKeys&) {
    ADD_FAILURE() << "still waiting at: " << rowText(screen, 0);
  }
  EXPECT_TRUE(kb.done());
  EXPECT_EQ(rowText(screen, 0), "Thanks for using MORLIT editor!");

  if (change == Change::kTruncate) {
    // The edit lands at its offset, with zeros before it.
    std::vector<std::uint8_t> expected(e.end, 0);
    expected.back() = 9;
    EXPECT_EQ((e.map ? map : scenario).bytes(), expected);
  } else {
    EXPECT_FALSE(fs::exists(target)) << "a deleted file came back";
  }
  const std::string other = e.map ? scenario.path() : map.path();
  EXPECT_EQ(fs::file_size(other), e.map ? bytes.size() : layout::kMapSize);
}

TEST(FilesUnderneath, TruncatedWhileAnEditorHasItOpen) {
  for (const auto& e : kEditors) runCase(e, Change::kTruncate);
}

TEST(FilesUnderneath, DeletedWhileAnEditorHasItOpen) {
  for (const auto& e : kEditors) runCase(e, Change::kDelete);
}

TEST(FilesUnderneath, TruncatedFileShowsZerosAndEmptyNames) {
  test::ScratchFile scenario(std::vector<std::uint8_t>(layout::kScenarioSize, 0x41), "S.DAT");
  test::ChangingKeyboard kb(static_cast<int>(scenario.path().size()) + 3,
                            [&] { fs::resize_file(scenario.path(), 0); });
  // The weapon editor: its redraw after "n" reads the now empty file.
  kb.line(scenario.path()).type("c").type("n");
  Screen screen;
  Hardware hw{screen, kb};
  EXPECT_THROW(runShell(hw), test::ScriptedKeyboard::OutOfKeys);
  EXPECT_EQ(test::text(screen, 2, 20, 6), "     2");
  EXPECT_EQ(test::text(screen, 3, 20, 20), std::string(20, ' '));
  EXPECT_EQ(test::text(screen, 4, 20, 6), "     0");
}

TEST(FilesUnderneath, ReadOnlyFileGetsNothingWrittenOnceReopened) {
  std::vector<std::uint8_t> bytes(layout::kScenarioSize, 0x41);
  test::ScratchFile scenario(bytes, "S.DAT");
  test::giveToUnprivileged(scenario);
  // Made read-only in the ship editor, which closes the file on "q"; the
  // menu then cannot open it again, and the date editor writes nothing.
  test::ChangingKeyboard kb(static_cast<int>(scenario.path().size()) + 3,
                            [&] { ::chmod(scenario.path().c_str(), 0444); });
  kb.line(scenario.path()).type("b").type("q").type("h").type("a").line("9").type("q").type("q");
  test::asUnprivileged([&] {
    Screen screen;
    Hardware hw{screen, kb};
    EXPECT_EQ(runShell(hw), 1);
  });
  EXPECT_EQ(scenario.bytes(), bytes);
}

}  // namespace
}  // namespace morlit
