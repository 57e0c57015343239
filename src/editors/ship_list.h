#pragma once

#include <string_view>

#include "console/console.h"
#include "scenario/file_handle.h"

namespace morlit {

// The ship type text of class `cls`, read from the class tables at that
// number's position whatever it is.
std::string_view classTypeText(FileHandle& file, int cls);

// One row of a list of ships (the ship number list, the air unit editor's
// carrier list): number at 0, its class's type at 10, name at 15, "TF" at 30
// and the task force number shown at 32; yellow for the Japanese services
// and ships of no nationality, light blue for every other.
void printShipListEntry(Console& con, FileHandle& file, int ship, int row);

}  // namespace morlit
