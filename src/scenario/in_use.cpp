/*
 * Marks the records in use and maps stored numbers to sides, reading the image through the schema
 * and keeping no state between calls. Task forces take two passes: named ships mark theirs, then
 * each force's own count adds to the marks.
 */
#include "scenario/in_use.h"

namespace morlit::inuse {

namespace {
const schema::RegionDef& ships() { return *schema::findRegion("ships"); }
}  // namespace

bool named(const Image& img, const schema::RegionDef& region, int record) {
  // A region without a name field, such as task_forces, gives false for every record.
  const schema::FieldDef* name = region.nameField();
  return name != nullptr && !img.name(*name, record).empty();
}

std::vector<bool> taskForces(const Image& img) {
  constexpr auto& kShipTaskForce = schema::field("ships", "task_force");
  constexpr auto& kShips = schema::field("task_forces", "ships");
  std::vector<bool> used(layout::kTaskForceCount + 1, false);
  for (int s = 1; s <= layout::kShipCount; ++s) {
    if (!named(img, ships(), s)) continue;
    const int t = img.value(kShipTaskForce, s) - kTaskForceByteBase;
    // A byte of 53 gives task force 3; 0 gives -50 and 150 gives 100, which this check keeps from
    // indexing the vector.
    if (t >= 1 && t <= layout::kTaskForceCount) used[t] = true;
  }
  for (int t = 1; t <= layout::kTaskForceCount; ++t)
    if (img.value(kShips, t) > 0) used[t] = true;
  return used;
}

Side taskForceSide(int tf) {
  if (tf >= 1 && tf <= 49) return Side::kAxis;
  if (tf >= 51 && tf <= 99) return Side::kAllied;
  return Side::kNone;
}

Side nationalitySide(int nationality) {
  if (nationality >= 1 && nationality <= 2) return Side::kAxis;
  if (nationality >= 3 && nationality <= codes::kLastNationality) return Side::kAllied;
  return Side::kNone;
}

std::string_view sideName(Side side) {
  switch (side) {
    case Side::kAxis:
      return "Axis";
    case Side::kAllied:
      return "Allied";
    case Side::kNone:
      break;
  }
  return "none";
}

// Owners 2 to 9 pass the schema's entry limits yet belong to no side.
Side baseOwnerSide(int owner) {
  if (owner == 0 || owner == 10) return Side::kAxis;
  if (owner == 1 || owner == 11) return Side::kAllied;
  return Side::kNone;
}

}  // namespace morlit::inuse
