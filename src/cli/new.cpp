#include "cli/command.h"

namespace morlit::cli {

void addNew(CLI::App& /*app*/, Streams /*io*/, int& /*status*/) {}

}  // namespace morlit::cli
