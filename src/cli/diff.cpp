#include "cli/command.h"

namespace morlit::cli {

void addDiff(CLI::App& /*app*/, Streams /*io*/, int& /*status*/) {}

}  // namespace morlit::cli
