/*
 * Compares two scenario or map files and reports the changed fields. runDiff loads both into
 * images, gets the list of changes from the core and writes it as text or JSON; addDiff binds it
 * to the command line.
 */
#include "cli/diff.h"

#include <memory>

#include "cli/files.h"
#include "core/changes.h"

namespace morlit::cli {

int runDiff(const DiffOptions& o, Streams io) {
  // Tested here as well as by the parser, since runDiff can be called directly with its options.
  if (o.format != "text" && o.format != "json") {
    complain(io, o.format, "no such format (text or json)");
    return kTrouble;
  }
  Image older, newer;
  // If the older file fails to load, the newer is not tried.
  if (!loadImage(io, o.older, older) || !loadImage(io, o.newer, newer)) return kTrouble;
  const std::vector<Change> changes =
      o.map ? mapChanges(older, newer) : scenarioChanges(older, newer);
  if (o.format == "json")
    writeChangesJson(io.out, changes);
  else
    writeChangesText(io.out, changes);
  return changes.empty() ? kOk : kFound;
}

void addDiff(CLI::App& app, Streams io, int& status) {
  // Shared with the callback, which runs after addDiff has returned.
  auto options = std::make_shared<DiffOptions>();
  CLI::App* cmd = app.add_subcommand("diff", "Show the fields that differ between two scenarios");
  cmd->add_option("OLD", options->older, "The older file")->required();
  cmd->add_option("NEW", options->newer, "The newer file")->required();
  cmd->add_flag("--map", options->map, "The two files are map files");
  cmd->add_option("--format", options->format, "text (the default) or json")
      ->check(CLI::IsMember({"text", "json"}));
  cmd->footer(
      "One line per changed field: REGION NUMBER \"NAME\": FIELD OLD -> NEW.\n"
      "Exit status: 0 when nothing differs, 1 when something does, 2 on trouble.");
  cmd->callback([options, io, &status] { status = runDiff(*options, io); });
}

}  // namespace morlit::cli
