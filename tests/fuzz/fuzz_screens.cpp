// Every editor's record screen and lists over arbitrary file contents: the
// input's first two bytes give the scenario file's length, the bytes after
// them fill it, and whatever follows are the keys typed after the file name.
// Nothing may crash, the file must never shrink and grow only with an edit
// past its end, never past the last field, and the map file, which the map
// editor is told to open, must not change past its grid.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scenario/layout.h"
#include "shell/shell.h"

namespace {

using namespace morlit;

class FuzzKeyboard : public Keyboard {
 public:
  struct End {};
  // Stands for the map file's name: at the scenario file prompt it is the
  // scenario's instead, so the map file is only ever edited as a map (edits
  // past a file's end grow it, and a scenario's fields lie past the grid).
  static constexpr Key kMapName{0, 0xFF};
  FuzzKeyboard(std::deque<Key> keys, std::string scenario, std::string map)
      : keys_(std::move(keys)), scenario_(std::move(scenario)), map_(std::move(map)) {}
  std::optional<Key> poll() override { return std::nullopt; }
  Key wait(CursorHint cursor) override {
    // A bounded number of waits keeps a run short whatever the keys do.
    if (keys_.empty() || ++waits_ > 4000) throw End{};
    Key k = keys_.front();
    keys_.pop_front();
    if (k == kMapName) {
      const std::string& name = cursor.visible && cursor.row == 22 ? scenario_ : map_;
      keys_.push_front(Key{keys::kEnter, 0});
      for (auto c = name.rbegin(); c != name.rend(); ++c)
        keys_.push_front(Key{static_cast<std::uint8_t>(*c), 0});
      return wait(cursor);
    }
    return k;
  }
  void discard() override {}

 private:
  std::deque<Key> keys_;
  std::string scenario_, map_;
  int waits_ = 0;
};

std::vector<std::uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Made once, removed at exit; kept in a plain buffer so the removal does not
// depend on the order in which statics are destroyed.
char gFolder[256];

const char* folder() {
  if (gFolder[0] == 0) {
    std::string t = (std::filesystem::temp_directory_path() / "morlit-fuzz-XXXXXX").string();
    std::snprintf(gFolder, sizeof gFolder, "%s", t.c_str());
    if (::mkdtemp(gFolder) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(gFolder, ec);
    });
  }
  return gFolder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t length = (data[0] | (data[1] << 8)) % (layout::kScenarioSize + 1);
  // The scenario file: its first bytes from the input, the rest a pattern
  // that shows every byte value.
  std::vector<std::uint8_t> scenario(length);
  for (std::size_t i = 0; i < length; ++i)
    scenario[i] = 2 + i < size ? data[2 + i] : static_cast<std::uint8_t>(i * 131 + 7);
  std::size_t keyStart = 2 + std::min(length, size - 2);
  if (keyStart >= size) keyStart = 2;

  const std::string path = std::string(folder()) + "/F.DAT";
  const std::string mapPath = std::string(folder()) + "/F.MAP";
  writeAll(path, scenario);
  std::vector<std::uint8_t> map(layout::kMapSize + 16);
  for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<std::uint8_t>(i);
  writeAll(mapPath, map);

  std::deque<Key> keys;
  auto line = [&](const std::string& s) {
    for (char c : s) keys.push_back(Key{static_cast<std::uint8_t>(c), 0});
    keys.push_back(Key{keys::kEnter, 0});
  };
  line(path);
  for (std::size_t i = keyStart; i < size; ++i) {
    std::uint8_t b = data[i];
    if (b == keys::kBreak) continue;
    if (b == '@') {
      keys.push_back(FuzzKeyboard::kMapName);  // lets the map editor open its file
    } else if (b >= 0xF0) {
      keys.push_back(Key{0, static_cast<std::uint8_t>(b - 0xB5)});  // scan codes 0x3B..0x4A
    } else {
      keys.push_back(Key{b, 0});
    }
  }

  Screen screen;
  FuzzKeyboard keyboard(std::move(keys), path, mapPath);
  try {
    runShell(Hardware{screen, keyboard});
  } catch (FuzzKeyboard::End&) {
  }
  const std::size_t after = readAll(path).size();
  if (after < length || (after > length && after > layout::kScenarioSize)) std::abort();
  std::vector<std::uint8_t> mapAfter = readAll(mapPath);
  if (mapAfter.size() != map.size()) std::abort();
  for (std::size_t i = layout::kMapSize; i < map.size(); ++i)
    if (mapAfter[i] != map[i]) std::abort();
  return 0;
}
