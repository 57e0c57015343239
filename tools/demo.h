#pragma once

// The demo files on disk: what `make run` and the tests open.

#include <filesystem>
#include <string>

#include "core/demo.h"

namespace morlit::demo {

struct WriteReport {
  bool wroteScenario = false;
  bool wroteMap = false;
  std::string error;  // empty when every file is in place
};

// Writes DEMO.DAT and DEMO.MAP into `dir` (made if missing), each only if it
// is not there yet: a demo file the user has edited is never replaced.
WriteReport writeDemo(const std::filesystem::path& dir);

}  // namespace morlit::demo
