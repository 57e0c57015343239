#pragma once

#include <string>

#include "console/console.h"
#include "scenario/file_handle.h"
#include "scenario/file_lock.h"

namespace morlit {

// The main program's own state, which its built-in editors share.
struct MainUnit {
  explicit MainUnit(Hardware hw) : hw(hw), con(hw) {}
  Hardware hw;
  Console con;
  FileHandle scenario;
  std::string path;
  std::string blank;
  // The editor's hold on the scenario, from the file prompt to "j" or "q".
  filelock::Hold hold;
};

}  // namespace morlit
