#pragma once

#include <optional>
#include <string>

#include "cli/command.h"

namespace morlit::cli {

// What the command line asks of the full-screen editor when it names no
// subcommand.
struct EditorRequest {
  std::string scenario;  // empty: ask for it at the file prompt
  bool noBackup = false;
};

// Parses the command line and runs the subcommand it names. Returns its exit
// status, or nothing when the full-screen editor is to start as `editor` says;
// a scenario named there is then held for the editor (scenario/file_lock.h).
std::optional<int> run(int argc, char** argv, Streams io, EditorRequest& editor);

}  // namespace morlit::cli
