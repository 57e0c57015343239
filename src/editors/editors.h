#pragma once

#include <string>

#include "console/console.h"

// Every editor, one per kind of record. The ship class, ship and date
// editors run inside the main program with its handle; each of the others
// is a program unit of its own: it copies the scenario path, opens its own
// handle on the file and closes it before it returns, and keeps its own
// console state over the shared screen and keyboard.
namespace morlit {

struct MainUnit;

void editShipClass(MainUnit& unit);
void editShip(MainUnit& unit);
void editDate(MainUnit& unit);

void editWeapon(Hardware hw, const std::string& scenarioPath);
void editTaskForce(Hardware hw, const std::string& scenarioPath);
void editAircraft(Hardware hw, const std::string& scenarioPath);
void editAirUnit(Hardware hw, const std::string& scenarioPath);
void editBase(Hardware hw, const std::string& scenarioPath);
// Asks for its map file itself.
void editMap(Hardware hw);

}  // namespace morlit
