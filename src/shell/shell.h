#pragma once

#include <string>

#include "console/console.h"

namespace morlit {

// Runs the editor from the banner to the farewell. Returns how many rows of
// the screen the user should keep seeing after the program ends. A
// `scenario` that passed the file check goes straight to the main menu; "j"
// there still leads to the file prompt.
int runShell(Hardware hw, const std::string& scenario = {});

}  // namespace morlit
