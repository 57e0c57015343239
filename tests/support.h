#pragma once

// What the in-memory tests share: a scripted keyboard, scratch files, and
// readers of screen cells and file bytes.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "console/console.h"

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
  void poke(std::uint32_t offset, std::vector<std::uint8_t> bytes);
  void pokeText(std::uint32_t offset, std::string_view text) {
    poke(offset, std::vector<std::uint8_t>(text.begin(), text.end()));
  }

 private:
  std::filesystem::path dir_;
  std::string path_;
};

// The offsets at which two files differ, with the new byte.
std::map<std::uint32_t, std::uint8_t> changes(const std::vector<std::uint8_t>& before,
                                              const std::vector<std::uint8_t>& after);

// A scenario file full of zeros, as long as the whole layout.
std::vector<std::uint8_t> emptyScenario();

}  // namespace morlit::test
