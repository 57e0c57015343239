#include "cli/command.h"

namespace morlit::cli {

void addCheck(CLI::App& /*app*/, Streams /*io*/, int& /*status*/) {}

}  // namespace morlit::cli
