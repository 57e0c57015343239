#pragma once

#include <string>

#include "cli/command.h"
#include "core/forces.h"

// `morlit forces`: each side's totals, counted in the core as the page counts
// them, as JSON, text, CSV or SVG.
namespace morlit::cli {

struct ForcesOptions {
  std::string scenario;
  std::string format = "text";  // text, json, csv or svg
  std::string output;           // empty or "-": standard output
};

int runForces(const ForcesOptions& options, Streams io);
// The counts as CSV: a table a section, each headed by its section's name.
std::string forcesCsv(const Forces& forces);

}  // namespace morlit::cli
