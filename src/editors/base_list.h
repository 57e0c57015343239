#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "scenario/file_handle.h"

// What every editor that shows bases shares: the owner codes' list colours, and one row of a base
// list.
namespace morlit {

// The colour of a base in every base list: 12 (light red) for the Axis
// codes 0 and 10, 9 (light blue) for the Allied codes 1 and 11, 11 (light
// cyan) for any other code.
int baseOwnerColour(int owner);

// Base b's owner code.
int baseOwner(FileHandle& file, int b);

// One row of a base list: b as a 6-character integer field at column 0 and
// its name at column 10, both in the colour of its owner. Leaves that colour
// set.
void printBaseListEntry(Console& con, FileHandle& file, int b, int row);

}  // namespace morlit
