/*
 * Makes zero-filled files for the `new` subcommand. addNew has CLI11 fill a NewOptions, and its
 * callback passes that to runNew, whose result lands in the caller's status. runNew writes the
 * scenario first and the map second, and stops at the first failure.
 */
#include "cli/new.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "scenario/atomic_write.h"
#include "scenario/layout.h"

namespace morlit::cli {

int runNew(const NewOptions& options, Streams io) {
  struct Blank {
    const std::string& path;
    std::size_t size;
  };
  std::vector<Blank> files{{options.scenario, layout::kScenarioSize}};
  if (!options.map.empty()) files.push_back({options.map, layout::kMapSize});
  // Each file comes into being whole and never over another; a map that
  // cannot be made takes the new scenario away again.
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::string error;
    const std::vector<std::uint8_t> zeros(files[i].size, 0);
    if (atomic::writeFile(files[i].path, zeros, atomic::Mode::kCreate, error)) continue;
    // writeFile reports failure only as text, so a path already taken is told apart by the
    // system's wording for EEXIST.
    const bool exists = error == std::strerror(EEXIST);
    complain(io, files[i].path, exists ? "exists already; not replaced" : error);
    // Only files before i came from this run: if the map fails at i = 1, just the scenario goes.
    for (std::size_t j = 0; j < i; ++j) ::unlink(files[j].path.c_str());
    return exists ? kFound : kTrouble;
  }
  return kOk;
}

void addNew(CLI::App& app, Streams io, int& status) {
  // Shared with the callback, which runs after addNew has returned.
  auto options = std::make_shared<NewOptions>();
  CLI::App* cmd = app.add_subcommand("new", "Create a blank scenario (and map) file");
  cmd->add_option("SCENARIO", options->scenario, "The scenario file to create")->required();
  cmd->add_option("--map", options->map, "Also create a blank map file MAP");
  cmd->footer(
      "Writes 39160 zero bytes as SCENARIO and, with --map, 8000 as MAP. An existing file is\n"
      "never replaced: when either exists, neither is created (status 1).");
  cmd->callback([options, io, &status] { status = runNew(*options, io); });
}

}  // namespace morlit::cli
