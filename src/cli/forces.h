#pragma once

#include <string>

#include "cli/command.h"

// `morlit forces`: each side's totals, counted in the core as the page counts
// them, as JSON, text, CSV or SVG.
namespace morlit::cli {

struct ForcesOptions {
  std::string scenario;
  std::string format = "text";  // text, json, csv or svg
  std::string output;           // empty or "-": standard output
};

int runForces(const ForcesOptions& options, Streams io);

}  // namespace morlit::cli
