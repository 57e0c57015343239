#pragma once

#include <string_view>

#include "scenario/image.h"

// A small scenario whose every reference holds, for tests that break one:
// weapon 1; classes 1 "Carrier" (CV, capacity 30) and 2 "Destroyer" (DD);
// aircraft type 1; bases 1 "North" (Axis, 10,10) and 2 "South" (Allied,
// 60,60); ships 1 "Akagawa" (Axis carrier, task force 1), 2 "Brant" (Allied
// destroyer, task force 51) and 3 "Cobalt" (Allied carrier, in port); task
// forces 1 (at 20,20) and 51 (at 50,50) with their ships as flagships; air
// units 1 "Wing" on ship 1 (22 aircraft) and 2 "Group" at base 2. As long
// as a whole scenario file.
namespace morlit::test {

Image smallScenario();

// Sets a field by its schema keys.
void set(Image& img, std::string_view region, std::string_view field, int record, int value);

}  // namespace morlit::test
