#pragma once

#include <string>

#include "console/record_screen.h"

namespace morlit {

// The longest path a module keeps of what it is given.
inline constexpr std::size_t kMaxPath = 80;

// An editor module's own program unit: its console over the shared screen,
// its own handle on its copy of the scenario path, and its blank text. The
// screen is cleared on entry; the handle is closed when the module returns,
// whichever way it leaves.
struct ModuleUnit {
  ModuleUnit(Hardware hw, const std::string& scenarioPath, std::size_t blankWidth)
      : path(scenarioPath.substr(0, kMaxPath)),
        con(hw),
        ctx{con, file, std::string(blankWidth, ' ')} {
    file.open(path);
    con.cls();
  }
  ~ModuleUnit() {
    if (file.isOpen()) file.close();
  }
  ModuleUnit(const ModuleUnit&) = delete;
  ModuleUnit& operator=(const ModuleUnit&) = delete;

  std::string path;
  Console con;
  FileHandle file;
  EditorContext ctx;
};

}  // namespace morlit
