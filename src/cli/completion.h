#pragma once

#include <string>
#include <vector>

#include "cli/command.h"

// `morlit completion bash|zsh|fish`: a completion script for the shell, written
// from the command line's own definitions, so that a new subcommand or option
// is completed without a word more here.
namespace morlit::cli {

// What a shell offers for an option's or a positional's value.
enum class Offer {
  kNothing,  // a flag: it takes no value
  kFile,     // file names
  kChoice,   // one of `choices`
  kText,     // a value, but none to suggest (a number, say)
};

struct CompletedValue {
  Offer offer = Offer::kNothing;
  std::vector<std::string> choices;
  bool repeats = false;  // an option given again, a positional taking every later word
};

struct CompletedOption {
  std::vector<std::string> names;  // "-o", "--output", as typed
  std::string help;
  CompletedValue value;
};

struct CompletedPositional {
  std::string name;
  std::string help;
  CompletedValue value;
};

struct CompletedCommand {
  std::string name;
  std::string help;
  std::vector<CompletedOption> options;
  std::vector<CompletedPositional> positionals;  // in the order they are taken
  std::vector<CompletedCommand> commands;
};

// The app as a shell completes it: its visible subcommands, options and
// positionals, with the choices their checks accept.
CompletedCommand describeForCompletion(CLI::App& app);

std::string bashCompletion(const CompletedCommand& top);
std::string zshCompletion(const CompletedCommand& top);
std::string fishCompletion(const CompletedCommand& top);

}  // namespace morlit::cli
