#pragma once

#include <string>

#include "cli/command.h"

namespace morlit::cli {

struct NewOptions {
  std::string scenario;
  std::string map;  // empty: no map
};

// Creates a blank scenario (39160 zero bytes) and, when asked, a blank map
// (8000 zero bytes). Never replaces a file: when either exists, neither is
// created and the status is 1.
int runNew(const NewOptions& options, Streams io);

}  // namespace morlit::cli
