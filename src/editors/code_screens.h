#pragma once

#include "console/console.h"

// The code screens some entries show first, on a cleared screen in white:
// "1 - CV" and on from row 0, and "1 - Japanese Army" and on from row 1.
namespace morlit::codes {

void showShipTypes(Console& con);
void showNationalities(Console& con);

}  // namespace morlit::codes
