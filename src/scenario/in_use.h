#pragma once

#include <string_view>
#include <vector>

#include "scenario/image.h"

// Which records a scenario uses: the tools look only at those. A record with
// a name is in use; a task force has no name, so it is in use when a ship in
// use sails in it or when it counts ships of its own.
namespace morlit::inuse {

bool named(const Image& img, const schema::RegionDef& region, int record);

// Task force t (1..99) at index t; index 0 is unused.
std::vector<bool> taskForces(const Image& img);

// Task forces 1..49 are Axis, 51..99 Allied; 50 is not to be used.
enum class Side { kAxis, kAllied, kNone };
// "Axis", "Allied" or "none", as the tools word a side.
std::string_view sideName(Side side);
Side taskForceSide(int tf);
// Nationalities 1..2 are Axis, 3..12 Allied.
Side nationalitySide(int nationality);
// Base owners 0 and 10 (inactive) are Axis, 1 and 11 Allied.
Side baseOwnerSide(int owner);

// A ship's task force byte: 0 for none, 50 + t for task force t (1..99).
inline constexpr int kTaskForceByteBase = 50;

}  // namespace morlit::inuse
