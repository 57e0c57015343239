#include "cli/cli.h"

#include <algorithm>
#include <iterator>

#include "scenario/file_lock.h"
#include "shell/file_check.h"

namespace morlit::cli {

namespace {

struct Command {
  std::string_view name;
  void (*add)(CLI::App& app, Streams io, int& status);
};

// In the order --help lists them; the completion last, as it completes the
// commands added before it.
constexpr Command kCommands[] = {
    {"export", addExport},
    {"diff", addDiff},
    {"import", addImport},
    {"new", addNew},
    {"check", addCheck},
    {"forces", addForces},
    {"map", addMap},
    {"merge", addMerge},
    {"palette", addPalette},
    {"schema", addSchema},
    {"completion", addCompletion},
};

constexpr const char* kUsage =
    "Usage: morlit [OPTIONS] [SCENARIO]\n"
    "       morlit COMMAND [OPTIONS] ...\n";
}  // namespace

std::optional<int> run(int argc, char** argv, Streams io, EditorRequest& editor) {
  CLI::App app{"", "morlit"};
  app.footer(
      "Without a COMMAND, morlit edits a Varnock scenario file in an 80x25 (or larger)\n"
      "terminal. 'morlit COMMAND --help' shows each command's options.");
  app.set_version_flag("--version", std::string("morlit " MORLIT_VERSION));
  app.require_subcommand(0, 1);
  app.add_option("SCENARIO", editor.scenario,
                 "The scenario file to edit, instead of asking for it");
  app.add_flag("--no-backup", editor.noBackup,
               "Keep no copy NAME.bak of a file before its first change");
  int status = kOk;
  // A command's whole run is little more than its start-up: a command named
  // first is the only one built, and --version needs none. Any other first
  // word (--help, a scenario, a typo) needs them all, and so does the
  // completion, which walks them.
  const std::string_view first = argc > 1 ? argv[1] : "";
  const bool one =
      first != "completion" && std::any_of(std::begin(kCommands), std::end(kCommands),
                                           [&](const Command& c) { return c.name == first; });
  if (first != "--version")
    for (const Command& c : kCommands)
      if (!one || c.name == first) c.add(app, io, status);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (dynamic_cast<const CLI::CallForVersion*>(&e) != nullptr) {
      io.out << e.what() << '\n';
      return kOk;
    }
    if (e.get_exit_code() == 0) {
      app.exit(e, io.out, io.err);
      return kOk;
    }
    const auto given = app.get_subcommands();
    // A mistyped command reads as a scenario to edit with words after it.
    if (given.empty() && !editor.scenario.empty() && !scenarioFileExists(editor.scenario)) {
      std::string commands;
      for (const CLI::App* cmd : app.get_subcommands({}))
        commands += (commands.empty() ? "" : ", ") + cmd->get_name();
      io.err << "morlit: " << editor.scenario << ": no such command (" << commands
             << ") or scenario file\n";
    } else {
      io.err << "morlit: " << e.what() << '\n';
    }
    // The usage of the command that was given, if any, else of morlit.
    if (given.empty()) {
      io.err << kUsage << "Try 'morlit --help' for more.\n";
    } else {
      const CLI::App* cmd = given.front();
      const std::string help = cmd->help("morlit");
      const auto at = help.find("Usage:");
      if (at != std::string::npos) io.err << help.substr(at, help.find('\n', at) - at + 1);
      io.err << "Try 'morlit " << cmd->get_name() << " --help' for more.\n";
    }
    return kTrouble;
  }
  if (!app.get_subcommands().empty()) return status;
  // Before the screen is touched, so the message stays readable.
  if (!editor.scenario.empty() && !scenarioFileExists(editor.scenario)) {
    complain(io, editor.scenario, "no such ordinary file");
    return kFound;
  }
  // The editor's hold on the file begins here and ends at "j" or "q".
  if (!editor.scenario.empty()) {
    const filelock::Status held = filelock::hold(editor.scenario);
    if (held == filelock::Status::kEditor || held == filelock::Status::kBusy) {
      complain(io, editor.scenario, "open in another editor");
      return kFound;
    }
  }
  return std::nullopt;
}

}  // namespace morlit::cli
