#pragma once

#include <string>

#include "cli/command.h"

// `morlit diff`: what differs between two scenarios, or two maps, a line per
// changed field. Exit status as diff(1): 0 the same, 1 different, 2 trouble.
namespace morlit::cli {

struct DiffOptions {
  std::string older, newer;
  bool map = false;             // the two files are maps
  std::string format = "text";  // text or json
};

int runDiff(const DiffOptions& options, Streams io);

}  // namespace morlit::cli
