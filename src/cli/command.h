#pragma once

#include <CLI/CLI.hpp>
#include <ostream>
#include <string_view>

#include "core/report.h"

// What every subcommand shares: where its output and its messages go, and how
// it joins the command line. The parsing stays here, at the edge; each
// subcommand's work is a function from its options to an exit status, so the
// tests call it with their own streams and a scratch folder.
namespace morlit::cli {

// The command line is built on the core: its streams, statuses and messages
// are the core's, and so is every piece of work the page shares with it.
using namespace core;

// Each subcommand adds itself: its options, its --help, and a callback that
// runs it and leaves its exit status in `status`.
void addExport(CLI::App& app, Streams io, int& status);
void addDiff(CLI::App& app, Streams io, int& status);
void addImport(CLI::App& app, Streams io, int& status);
void addNew(CLI::App& app, Streams io, int& status);
void addCheck(CLI::App& app, Streams io, int& status);
void addForces(CLI::App& app, Streams io, int& status);
void addMap(CLI::App& app, Streams io, int& status);
void addMerge(CLI::App& app, Streams io, int& status);
void addPalette(CLI::App& app, Streams io, int& status);
void addSchema(CLI::App& app, Streams io, int& status);
// After every other: it completes the commands added before it.
void addCompletion(CLI::App& app, Streams io, int& status);

}  // namespace morlit::cli
