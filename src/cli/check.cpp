/*
 * Runs the scenario and map checks behind the "check" subcommand and turns their findings into
 * output and an exit status. addCheck binds the options to a callback, which calls runCheck; that
 * loads each file in turn and passes each finding through report. A shared Tally gathers the
 * counts, the JSON and any failed load, from which the last line and the status are made.
 */
#include "cli/check.h"

#include <nlohmann/json.hpp>

#include "cli/files.h"

namespace morlit::cli {

namespace {

struct Tally {
  nlohmann::ordered_json json = nlohmann::ordered_json::array();
  int errors = 0, warnings = 0;
  bool trouble = false;
};

void report(const CheckOptions& opt, Streams io, Tally& tally, const std::string& file,
            const Finding& f) {
  (f.error ? tally.errors : tally.warnings)++;
  // Text goes out at once; JSON is held back so that the output is a single array, "[]" when
  // nothing is found.
  if (!opt.json) {
    io.out << findingLine(file, f) << '\n';
    return;
  }
  nlohmann::ordered_json j;
  j["file"] = file;
  j["severity"] = f.error ? "error" : "warning";
  j["region"] = f.region;
  j["number"] = f.number ? nlohmann::ordered_json(*f.number) : nlohmann::ordered_json(nullptr);
  j["field"] = f.field;
  j["value"] = f.value;
  j["message"] = f.message;
  tally.json.push_back(std::move(j));
}

// A failed load is only noted, so the remaining files are still checked.
std::optional<Image> load(Streams io, Tally& tally, const std::string& file) {
  Image img;
  if (loadImage(io, file, img)) return img;
  tally.trouble = true;
  return std::nullopt;
}

}  // namespace

int runCheck(const CheckOptions& opt, Streams io) {
  Tally tally;
  for (std::size_t i = 0; i < opt.scenarios.size(); ++i) {
    const std::string& file = opt.scenarios[i];
    if (const auto img = load(io, tally, file)) {
      if (const auto f = checkScenarioLength(img->bytes.size())) report(opt, io, tally, file, *f);
      for (const Finding& f : checkScenario(*img)) report(opt, io, tally, file, f);
    }
    // Maps pair with scenarios by position, and a map is checked even if its scenario failed to
    // load.
    if (i < opt.maps.size()) {
      if (const auto map = load(io, tally, opt.maps[i]))
        if (const auto f = checkMapLength(map->bytes.size()))
          report(opt, io, tally, opt.maps[i], *f);
    }
  }
  if (opt.json)
    io.out << tally.json.dump(2) << '\n';
  else
    io.out << countLine(tally.errors, tally.warnings) << '\n';
  // Trouble outranks findings: a run with both errors and an unreadable file returns kTrouble.
  if (tally.trouble) return kTrouble;
  return tally.errors > 0 || (opt.strict && tally.warnings > 0) ? kFound : kOk;
}

void addCheck(CLI::App& app, Streams io, int& status) {
  // Shared with the callback, which runs during parsing, after this function has returned;
  // `status` must live until then too.
  auto opt = std::make_shared<CheckOptions>();
  auto format = std::make_shared<std::string>("text");
  CLI::App* cmd = app.add_subcommand(
      "check", "Check the cross-references of scenario files: one line a finding");
  cmd->add_option("SCENARIO", opt->scenarios, "Scenario files to check")->required();
  // One value for each --map, so in "--map A.MAP B.DAT" the second name stays a scenario.
  cmd->add_option("--map", opt->maps,
                  "A map file to check with the scenario (once per scenario, in their order)")
      ->allow_extra_args(false);
  cmd->add_option("--format", *format, "text (one line a finding) or json")
      ->check(CLI::IsMember({"text", "json"}));
  cmd->add_flag("--strict", opt->strict, "Warnings count as errors in the exit status");
  cmd->footer(
      "Exit status: 0 no errors, 1 errors (or warnings with --strict), 2 a file\n"
      "could not be read or an option is wrong.");
  cmd->callback([opt, format, io, &status] {
    opt->json = *format == "json";
    if (opt->maps.size() > opt->scenarios.size()) {
      io.err << "morlit: check: more --map files than scenarios\n";
      status = kTrouble;
      return;
    }
    status = runCheck(*opt, io);
  });
}

}  // namespace morlit::cli
