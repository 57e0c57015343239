// The aircraft editor: the aircraft types 1..99 with their role, ratings, cost and
// delay.
#include "console/record_screen.h"
#include "editors/editors.h"
#include "editors/module_unit.h"
#include "scenario/codes.h"
#include "scenario/layout.h"
#include "scenario/names.h"

namespace morlit {

namespace {

namespace L = layout;

constexpr std::size_t kBlankWidth = 59;
constexpr int kLegendColour = 10;

// Only the upper limit applies: a negative number stores its low 8 bits.
consteval Field ratingField(char key, int row, std::string_view label, std::string_view field,
                            std::string_view prompt) {
  return Field{.key = key,
               .row = row,
               .label = label,
               .def = &schema::field("aircraft", field),
               .prompt = {20, prompt},
               .entryRow = 21,
               .blankFrom = 18,
               .blankTo = 21};
}

void roleLegend(Console& con) {
  con.setColour(kLegendColour);
  con.printAt(19, 0, "Enter new role: 0-Fighter  1-Fighter Bomber  2-Dive Bomber");
}

// The cost stands above the delay on the screen, while the delay's table
// comes first in the file.
constexpr Field kAircraftFields[] = {
    {.key = 'a',
     .row = 3,
     .label = "(a)  Aircraft Name:",
     .def = &schema::field("aircraft", "name"),
     .prompt = {20, "Enter new aircraft name"},
     .entryRow = 21,
     .blankFrom = 20,
     .blankTo = 22},
    {.key = 'b',
     .row = 4,
     .label = "(b)  Role:",
     .def = &schema::field("aircraft", "role"),
     .prompt = {20, "3-Torpedo Bomber  4-Tactical Bomber  5-Heavy Bomber", kLegendColour},
     .prompt2 = {21, "6-Transport  7-Patrol", kLegendColour},
     .entryRow = 22,
     .blankFrom = 18,
     .blankTo = 21,
     .customValue = true,
     .beforePrompt = roleLegend},
    ratingField('c', 5, "(c)  Manuever:", "maneuver", "Enter new manuever level:"),
    ratingField('d', 6, "(d)  Guns:", "guns", "Enter new gun level:"),
    ratingField('e', 7, "(e)  Bomb Load:", "bomb_load", "Enter new bomb load:"),
    ratingField('f', 8, "(f)  Range:", "range", "Enter new range:"),
    ratingField('g', 9, "(g)  Durability:", "durability", "Enter new durability rating:"),
    ratingField('h', 10, "(h)  Cost:", "cost", "Enter new cost:"),
    ratingField('i', 11, "(i)  Delay:", "delay", "Enter new delay in weeks:"),
};
constexpr const Field& kRole = kAircraftFields[1];

constexpr TextLine kAircraftCommands[] = {
    {14, "(n)  Next Plane"},
    {15, "(l)  Last Plane"},
    {16, "(s)  Select Unit by Number"},
    {17, "(v)  View Unit Number List"},
    {18, "(q)  Quit"},
};

constexpr RecordScreen kAircraftScreen{
    .title = "Varnock Aircraft Editor",
    .titleColour = 11,
    .numberLabel = "Aircraft Number",
    .labelColour = 11,
    .fields = kAircraftFields,
    .commands = kAircraftCommands,
    .recordCount = L::kAircraftCount,
    .selectPrompt = "Enter Aircraft Number",
};

}  // namespace

void editAircraft(Hardware hw, const std::string& scenarioPath) {
  ModuleUnit unit(hw, scenarioPath, kBlankWidth);
  Console& con = unit.con;
  FileHandle& file = unit.file;
  EditorContext& ctx = unit.ctx;

  const NumberList list{
      .first = 1,
      .last = L::kAircraftCount,
      .pagePrompt = "Press (s) to select a unit or any other key to continue",
      .entry = [&](int n, int row) { printListEntry(con, n, row, 11, names::aircraft(file, n)); },
      .onKey = selectOnS,
  };

  // No key "j" (a pool quantity): the file has no place fixed for it, and any
  // place chosen could overwrite bytes the game uses.
  RecordEditorHooks hooks{
      .drawExtra =
          [&](int n) {
            con.printAt(kRole.row, 20, codes::aircraftRole(file.readByte(kRole.at(n))));
          },
      .extraKeys = "v",
      .special = [&](char, int& n) { n = listCommand(ctx, list, kAircraftScreen, n); },
  };
  runRecordEditor(ctx, kAircraftScreen, hooks);
}

}  // namespace morlit
