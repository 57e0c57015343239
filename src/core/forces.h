#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "scenario/image.h"
#include "scenario/in_use.h"

// The totals a scenario's balance rests on, for each side: its ships, what
// arrives when, its aircraft, its carriers' loads, its bases and its task
// forces. Counted once from the file's bytes and worded as JSON, text and
// SVG here (the command line adds CSV, through its CSV library), so that
// `morlit forces` and the page show the same numbers and the JSON is the
// same bytes wherever it is made. A record counts when it is not blank, as
// the page's "Hide blank records" and export decide.
namespace morlit::core {

// The sides in the order every form lists them; a record of no side counts
// under the third.
inline constexpr std::array<inuse::Side, 3> kSides = {inuse::Side::kAxis, inuse::Side::kAllied,
                                                      inuse::Side::kNone};
// The sides' words are the keys of the JSON and the headings.
using inuse::sideName;

struct ShipTypeCount {
  int code = 0;      // the class's type; 0 for a ship whose class number names no class
  std::string type;  // "CV" as the class editor words it, else the code as a number
  int ships = 0;
};

struct Arrival {
  int available = 0;
  std::string month;  // "11/1942", as the ship editor words it
  int ships = 0;
};

struct AircraftTypeCount {
  int aircraft = 0;  // the type's number, 0 and unused ones too
  std::string name;  // UTF-8; empty for a type with no name or no record
  int ready = 0, damaged = 0;
};

struct Carrier {
  int ship = 0;
  std::string name;  // UTF-8
  int shipClass = 0, capacity = 0;
  int aircraft = 0;  // ready and damaged of the air units on board, of any side
  bool over() const { return aircraft > capacity; }
};

struct TaskForceCount {
  int number = 0, ships = 0;
};

struct SideForces {
  int inUse = 0, sunk = 0, atStart = 0, later = 0;
  // Ships not sunk by type: CV to SS in code order, then other codes in
  // ascending order; only types with ships.
  std::vector<ShipTypeCount> byType;
  std::vector<Arrival> arrivals;  // by available, ascending
  int ready = 0, damaged = 0;
  std::vector<AircraftTypeCount> aircraft;  // by type number
  std::vector<Carrier> carriers;            // by ship number
  int activeBases = 0, inactiveBases = 0;
  std::vector<TaskForceCount> taskForces;  // by number
};

struct MonthCount {
  int available = 0;
  std::string month;
  std::array<int, 3> ships{};  // in use, not sunk, available by then; by kSides
};

struct Forces {
  std::array<SideForces, 3> sides;  // by kSides
  // Month 0 and every month a ship of the Axis or the Allied side arrives.
  std::vector<MonthCount> byMonth;

  const SideForces& of(inuse::Side side) const { return sides[static_cast<int>(side)]; }
};

Forces countForces(const Image& img);

// The reference form: {"format": "morlit-forces", "version": 1, "sides":
// {...}, "by_month": [...]}, indented by 2, with a newline at the end.
std::string forcesJson(const Forces& forces);
// Tables for a terminal of 80 columns, a column a side.
std::string forcesText(const Forces& forces);
// by_month drawn as a step line for each side; `scenario` names the file in
// the picture's title.
std::string forcesSvg(const Forces& forces, std::string_view scenario);

}  // namespace morlit::core
