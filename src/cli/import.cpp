#include "cli/command.h"

namespace morlit::cli {

void addImport(CLI::App& /*app*/, Streams /*io*/, int& /*status*/) {}

}  // namespace morlit::cli
