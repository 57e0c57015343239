#include "cli/command.h"

namespace morlit::cli {

void addMap(CLI::App& /*app*/, Streams /*io*/, int& /*status*/) {}

}  // namespace morlit::cli
