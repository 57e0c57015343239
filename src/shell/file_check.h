#pragma once

#include <string>

namespace morlit {

// Whether `name` names at least one regular file. "*" and "?" in its last
// component are wildcards; hidden files (a name starting with a dot),
// directories and other non-regular files never match.
bool scenarioFileExists(const std::string& name);

}  // namespace morlit
