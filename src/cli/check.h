#pragma once

#include <string>
#include <vector>

#include "cli/command.h"
#include "core/findings.h"

// `morlit check`: the cross-references of scenario files, one finding a line.
namespace morlit::cli {

struct CheckOptions {
  std::vector<std::string> scenarios;
  // The k-th map goes with the k-th scenario; its finding follows that
  // scenario's.
  std::vector<std::string> maps;
  bool json = false;
  bool strict = false;
};

int runCheck(const CheckOptions& opt, Streams io);

}  // namespace morlit::cli
