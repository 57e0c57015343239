#include "cli/command.h"

namespace morlit::cli {

void addExport(CLI::App& /*app*/, Streams /*io*/, int& /*status*/) {}

}  // namespace morlit::cli
