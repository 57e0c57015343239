/*
 * Prints the totals of one scenario in one of four formats. runForces loads the image, has the
 * core count it once into a Forces, and passes that result to a formatter, so the formats cannot
 * disagree on the numbers. The CSV is put together here, while JSON, SVG and text come from the
 * core. Nothing here decides which side a record belongs to.
 */
#include "cli/forces.h"

#include "cli/files.h"
#include "core/forces.h"

namespace morlit::cli {

using inuse::Side;

// A table a section, each after a line with the section's name and a blank
// line between them; CRLF line ends, as export writes CSV.
std::string forcesCsv(const Forces& f) {
  std::string out;
  // `out` is empty only before the first table, so every later one gets the blank line that
  // separates it from the rows above. Columns differ from table to table, so a reader has to split
  // the text at blank lines before parsing it as CSV.
  auto table = [&out](std::string_view name, const std::vector<std::string>& header) {
    if (!out.empty()) out += "\r\n";
    out += csvRow({std::string(name)}) + csvRow(header);
  };
  using std::to_string;
  // Nothing checks a header against the rows below it: a column added to one must be added to the
  // other at the same position. Each side gets a row here even when its counts are 0.
  table("ships", {"side", "in_use", "sunk", "at_start", "later"});
  for (Side s : kSides) {
    const SideForces& x = f.of(s);
    out += csvRow({std::string(sideName(s)), to_string(x.inUse), to_string(x.sunk),
                   to_string(x.atStart), to_string(x.later)});
  }
  // A row here stands for an entry in the side's list, not for a side, so a side with no entries
  // has no row and the table may be its header alone. The arrivals, aircraft.by_type, carriers and
  // task_forces tables work the same way.
  table("ships.by_type", {"side", "type", "ships"});
  for (Side s : kSides)
    for (const ShipTypeCount& t : f.of(s).byType)
      out += csvRow({std::string(sideName(s)), t.type, to_string(t.ships)});
  table("arrivals", {"side", "available", "month", "ships"});
  for (Side s : kSides)
    for (const Arrival& a : f.of(s).arrivals)
      out +=
          csvRow({std::string(sideName(s)), to_string(a.available), a.month, to_string(a.ships)});
  table("aircraft", {"side", "ready", "damaged"});
  for (Side s : kSides)
    out += csvRow({std::string(sideName(s)), to_string(f.of(s).ready), to_string(f.of(s).damaged)});
  table("aircraft.by_type", {"side", "aircraft", "name", "ready", "damaged"});
  for (Side s : kSides)
    for (const AircraftTypeCount& t : f.of(s).aircraft)
      out += csvRow({std::string(sideName(s)), to_string(t.aircraft), t.name, to_string(t.ready),
                     to_string(t.damaged)});
  table("carriers", {"side", "ship", "name", "class", "capacity", "aircraft"});
  for (Side s : kSides)
    for (const Carrier& c : f.of(s).carriers)
      out += csvRow({std::string(sideName(s)), to_string(c.ship), c.name, to_string(c.shipClass),
                     to_string(c.capacity), to_string(c.aircraft)});
  table("bases", {"side", "active", "inactive"});
  for (Side s : kSides)
    out += csvRow({std::string(sideName(s)), to_string(f.of(s).activeBases),
                   to_string(f.of(s).inactiveBases)});
  table("task_forces", {"side", "number", "ships"});
  for (Side s : kSides)
    for (const TaskForceCount& t : f.of(s).taskForces)
      out += csvRow({std::string(sideName(s)), to_string(t.number), to_string(t.ships)});
  // Here the sides are columns, not rows, and their names are written out by hand. They must match
  // the order of the `ships` array: counts of 2, 0 and 1 at indexes 0, 1 and 2 read as 2 Axis, 0
  // Allied and 1 none.
  table("by_month", {"available", "month", "Axis", "Allied", "none"});
  for (const MonthCount& m : f.byMonth)
    out += csvRow({to_string(m.available), m.month, to_string(m.ships[0]), to_string(m.ships[1]),
                   to_string(m.ships[2])});
  return out;
}

int runForces(const ForcesOptions& o, Streams io) {
  Image img;
  if (!loadImage(io, o.scenario, img)) return kTrouble;
  warnLength(io, o.scenario, img, layout::kScenarioSize);
  // A file of the wrong length is still counted after its warning; only one that cannot be read
  // stops the command.
  const Forces forces = countForces(img);
  if (o.format == "json") return emit(io, o.output, forcesJson(forces));
  if (o.format == "csv") return emit(io, o.output, forcesCsv(forces));
  if (o.format == "svg") return emit(io, o.output, forcesSvg(forces, o.scenario));
  // Text is also what any unlisted format gets. The command line lets no such value through, but a
  // caller that fills ForcesOptions itself gets no error for a misspelt one.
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
  // These ranges are only described here, not applied, so a change to how the core assigns sides
  // has to be repeated in this text. By them nationality 3 is Allied, and task force 50, which
  // lies between the two ranges, is "none".
  cmd->footer(
      "Only records in use count: those not blank. Ships and air units take the side of their\n"
      "nationality (1-2 Axis, 3-12 Allied), task forces of their number (1-49 Axis, 51-99\n"
      "Allied), bases of their owner (0 and 10 Axis, 1 and 11 Allied); any other is \"none\".\n"
      "Exit status: 0 done, 2 the file could not be read or written or an option is wrong.");
  // The callback's copy of the shared pointer keeps alive the strings the options above write
  // into, since parsing happens after this function returns.
  cmd->callback([options, io, &status] { status = runForces(*options, io); });
}

}  // namespace morlit::cli
