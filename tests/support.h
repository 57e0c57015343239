#pragma once

// What the in-memory tests share: a scripted keyboard, scratch files, and
// readers of screen cells and file bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/console.h"
#include "editors/editors.h"
#include "editors/main_unit.h"

namespace morlit::test {

// Keys arrive in batches: each batch is what the user types after the
// program starts waiting, so an entry's discard of typed-ahead keys drops
// only keys of a batch already under way.
class ScriptedKeyboard : public Keyboard {
 public:
  struct OutOfKeys {};

  // Characters as typed; "\r" is Enter.
  ScriptedKeyboard& type(std::string_view text);
  ScriptedKeyboard& key(Key k);
  // Each line as its own batch, followed by Enter.
  ScriptedKeyboard& line(std::string_view text) { return type(std::string(text) + "\r"); }

  std::optional<Key> poll() override;
  Key wait(CursorHint cursor) override;
  void discard() override { current_.clear(); }

  int waits() const { return waits_; }
  CursorHint lastCursor() const { return lastCursor_; }
  bool done() const { return batches_.empty() && current_.empty(); }

 private:
  std::deque<std::deque<Key>> batches_;
  std::deque<Key> current_;
  int waits_ = 0;
  CursorHint lastCursor_;
};

// Another program at work on the files: runs each change before the program
// reads the given key of the script (counted from 1).
class ChangingKeyboard : public ScriptedKeyboard {
 public:
  ChangingKeyboard() = default;
  ChangingKeyboard(int atWait, std::function<void()> change) { at(atWait, std::move(change)); }
  ChangingKeyboard& at(int atWait, std::function<void()> change) {
    changes_.emplace(atWait, std::move(change));
    return *this;
  }
  Key wait(CursorHint cursor) override {
    auto [first, last] = changes_.equal_range(waits() + 1);
    for (auto it = first; it != last; ++it) it->second();
    return ScriptedKeyboard::wait(cursor);
  }

 private:
  std::multimap<int, std::function<void()>> changes_;
};

// A screen and a keyboard, and a console on them.
struct Rig {
  Screen screen;
  ScriptedKeyboard keyboard;
  Hardware hw{screen, keyboard};
};

// The text of `len` cells from (row, col); trailing spaces kept.
std::string text(const Screen& s, int row, int col, int len);
// A whole row with its trailing spaces cut.
std::string rowText(const Screen& s, int row);
std::uint8_t colourAt(const Screen& s, int row, int col);
// Whether every cell of the text at (row, col) has colour `attr`.
bool textIs(const Screen& s, int row, int col, std::string_view expected, std::uint8_t attr);

// Runs an editor until it returns (true) or the script ends (false).
template <typename Run>
bool runsToEnd(Run&& run) {
  try {
    run();
    return true;
  } catch (ScriptedKeyboard::OutOfKeys&) {
    return false;
  }
}

// The main program as the main menu leaves it for a built-in editor: the
// scenario file open, 53 spaces of blank text.
struct UnitRig : Rig {
  explicit UnitRig(const std::string& path) : unit(hw) {
    unit.scenario.open(path);
    unit.blank.assign(53, ' ');
  }
  // Runs a built-in editor until "q" (true) or the end of the script.
  bool run(void (*editor)(MainUnit&)) {
    return runsToEnd([&] { editor(unit); });
  }
  ScriptedKeyboard& kb() { return keyboard; }
  MainUnit unit;
};

// A file in a fresh scratch folder, removed with it.
class ScratchFile {
 public:
  explicit ScratchFile(std::vector<std::uint8_t> bytes, std::string name = "scenario.dat");
  explicit ScratchFile(std::size_t size, std::string name = "scenario.dat")
      : ScratchFile(std::vector<std::uint8_t>(size, 0), std::move(name)) {}
  ~ScratchFile();
  const std::string& path() const { return path_; }
  std::filesystem::path dir() const { return dir_; }
  std::vector<std::uint8_t> bytes() const;
  // Writes `bytes` as a file of its own at `path`.
  static void write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
  void poke(std::uint32_t offset, std::vector<std::uint8_t> bytes);
  void pokeText(std::uint32_t offset, std::string_view text) {
    poke(offset, std::vector<std::uint8_t>(text.begin(), text.end()));
  }

 private:
  std::filesystem::path dir_;
  std::string path_;
};

// An editor module called with a scenario path, as the main menu calls it.
template <void (*Module)(Hardware, const std::string&)>
struct ModuleRig : Rig {
  explicit ModuleRig(std::string path) : path(std::move(path)) {}
  explicit ModuleRig(const ScratchFile& file) : path(file.path()) {}
  // Runs the module until it returns (true) or the script ends (false).
  bool run() {
    return runsToEnd([&] { Module(hw, path); });
  }
  ScriptedKeyboard& kb() { return keyboard; }
  std::string path;
};

// Bytes as a file holds them: a text's characters, and one with its 0x00.
std::vector<std::uint8_t> bytesOf(std::string_view text);
std::vector<std::uint8_t> withNul(std::string_view text);
// What changes() gives when `bytes` were written at `offset`.
std::map<std::uint32_t, std::uint8_t> bytesAt(std::uint32_t offset,
                                              const std::vector<std::uint8_t>& bytes);

// The offsets at which two files differ, with the new byte.
std::map<std::uint32_t, std::uint8_t> changes(const std::vector<std::uint8_t>& before,
                                              const std::vector<std::uint8_t>& after);

// A scenario file full of zeros, as long as the whole layout.
std::vector<std::uint8_t> emptyScenario();
// A scenario whose bytes all differ from their neighbours and none is 0, so
// a read or a write at a wrong offset shows.
std::vector<std::uint8_t> distinctScenario();

// A file's bytes, empty when it cannot be read.
std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path);
// The names in a folder, sorted: what a command left there.
std::vector<std::string> folderNames(const std::filesystem::path& dir);

// Runs `body` where permissions hold: as root (as CI runs), in a child
// process that has become the unprivileged user nobody; as anyone else,
// directly. The child's failures fail the test. Whatever the child must reach
// has to be given to that user first (giveToUnprivileged).
void asUnprivileged(const std::function<void()>& body);
// Lets every user into the file's scratch folder, and makes the file the
// unprivileged user's own when this process is root; its permissions then
// bind that user as they bind anyone else.
void giveToUnprivileged(const ScratchFile& file);

// How many files this process has open: a module must close its handle.
int openFileCount();

// One edit on a fresh copy of `fixture`: record `record` selected with "s"
// (unless it is 1), `key`, `entry` and Enter, then "q". Exactly `bytes` at
// `offset` may have changed, and the file's length may not.
template <typename EditorRig>
void expectEdit(const std::vector<std::uint8_t>& fixture, int record, std::string_view key,
                std::string_view entry, std::uint32_t offset,
                const std::vector<std::uint8_t>& bytes) {
  SCOPED_TRACE("record " + std::to_string(record) + " key " + std::string(key) + " entry \"" +
               std::string(entry) + "\"");
  ScratchFile file(fixture);
  const auto before = file.bytes();
  auto expected = before;
  std::copy(bytes.begin(), bytes.end(), expected.begin() + offset);
  EditorRig rig(file);
  if (record != 1) rig.kb().type("s").line(std::to_string(record));
  rig.kb().type(key).line(entry).type("q");
  EXPECT_TRUE(rig.run());
  const auto after = file.bytes();
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(changes(before, after), changes(before, expected));
}

}  // namespace morlit::test
