#include "cli/forces.h"

#include "cli/files.h"
#include "core/forces.h"

namespace morlit::cli {

int runForces(const ForcesOptions& o, Streams io) {
  Image img;
  if (!loadImage(io, o.scenario, img)) return kTrouble;
  warnLength(io, o.scenario, img, layout::kScenarioSize);
  const Forces forces = countForces(img);
  if (o.format == "json") return emit(io, o.output, forcesJson(forces));
  if (o.format == "csv") return emit(io, o.output, forcesCsv(forces));
  if (o.format == "svg") return emit(io, o.output, forcesSvg(forces, o.scenario));
  return emit(io, o.output, forcesText(forces));
}

void addForces(CLI::App& app, Streams io, int& status) {
  auto options = std::make_shared<ForcesOptions>();
  CLI::App* cmd = app.add_subcommand(
      "forces", "Count each side's ships, arrivals, aircraft, carriers, bases and task forces");
  cmd->add_option("SCENARIO", options->scenario, "The scenario file")->required();
  cmd->add_option("--format", options->format,
                  "text (the default), json, csv, or svg (the ships of each side by month)")
      ->check(CLI::IsMember({"text", "json", "csv", "svg"}));
  cmd->add_option("-o", options->output,
                  "Write to this file instead of standard output; - is standard output");
  cmd->footer(
      "Only records in use count: those not blank. Ships and air units take the side of their\n"
      "nationality (1-2 Axis, 3-12 Allied), task forces of their number (1-49 Axis, 51-99\n"
      "Allied), bases of their owner (0 and 10 Axis, 1 and 11 Allied); any other is \"none\".\n"
      "Exit status: 0 done, 2 the file could not be read or written or an option is wrong.");
  cmd->callback([options, io, &status] { status = runForces(*options, io); });
}

}  // namespace morlit::cli
