#pragma once

#include <string>

#include "console/console.h"

// The editor modules the main menu calls. Each is a program unit of its own:
// it copies the scenario path, opens its own handle on the file and closes it
// before it returns, and keeps its own console state over the shared screen
// and keyboard.
namespace morlit {

void EDITWPN(Hardware hw, const std::string& scenarioPath);
void EDITTF(Hardware hw, const std::string& scenarioPath);
void EDITPLANE(Hardware hw, const std::string& scenarioPath);
void EDITAG(Hardware hw, const std::string& scenarioPath);
void EDITBASE(Hardware hw, const std::string& scenarioPath);
// Asks for its map file itself.
void EDITMAP(Hardware hw);

}  // namespace morlit
