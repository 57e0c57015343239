#pragma once

#include "console/console.h"

namespace morlit {

// Runs the editor from the banner to the farewell. Returns how many rows of
// the screen the user should keep seeing after the program ends.
int runShell(Hardware hw);

}  // namespace morlit
