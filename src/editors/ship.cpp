/*
 * Edits the ship records of the scenario that the main program has open. A field table describes
 * what is shown and asked, the shared record editor runs the screen, and hooks add the readable
 * texts for coded bytes and the keys v, w and z. Two number lists serve v and w: one picks the
 * ship to edit, the other is for looking up class numbers. The console and file handle belong to
 * the main unit, and the handle is closed on the way out.
 */
#include <string>

#include "console/record_screen.h"
#include "editors/class_list.h"
#include "editors/code_screens.h"
#include "editors/editors.h"
#include "editors/main_unit.h"
#include "editors/ship_list.h"
#include "scenario/codes.h"
#include "scenario/layout.h"
#include "scenario/names.h"

namespace morlit {

namespace {

using namespace layout;

// Entries ask on row 22 and read on row 23, or on row 24 below a second line.
consteval Field shipField(char key, int row, std::string_view label, std::string_view field,
                          std::string_view prompt, std::string_view prompt2 = {}) {
  // Without a second line prompt2 gets row -1 and the entry stays on row 23. The task force field
  // has one, so its lines take rows 22 and 23 and its entry row 24.
  return Field{.key = key,
               .row = row,
               .label = label,
               .def = &schema::field("ships", field),
               .prompt = {22, prompt},
               .prompt2 = {prompt2.empty() ? -1 : 23, prompt2},
               .entryRow = prompt2.empty() ? 23 : 24};
}

// Fields that need a setting shipField has no parameter for are built by a lambda called on the
// spot, which keeps the table constexpr. Keys a to j stay clear of the command keys n, l, s, v, w,
// z and q.
constexpr Field kShipFields[] = {
    [] {
      Field f = shipField('a', 3, "(a)  Ship Name:", "name", "Enter new ship name");
      f.valueCol = 22;
      return f;
    }(),
    shipField('b', 4, "(b)  Class", "class", "Enter Class"),
    shipField('c', 5, "(c)  Damage", "damage", "Enter Damage"),
    [] {
      // Shown as the task force number, not as stored.
      Field f = shipField('d', 6, "(d)  Task Force", "task_force", "Enter Task Force Number",
                          "0=Unassigned  1-49=Axis  51-99=Allied");
      // Leaves the number to drawShipExtra, which prints the converted value at row 6, column 20.
      f.customValue = true;
      return f;
    }(),
    [] {
      Field f = shipField('e', 7, "(e)  Nationality", "nationality", "Enter Nationality");
      // The code screen clears everything, so it has to come before the prompt; drawn later, it
      // would wipe the question off row 22.
      f.beforePrompt = codes::showNationalities;
      return f;
    }(),
    shipField('f', 8, "(f)  Fuel", "fuel", "Enter Fuel"),
    shipField('g', 9, "(g)  Ammunition", "ammunition",
              "Enter Ammunition Level in format tg where t=torpedo salvoes g=gun ammo",
              "Example: 29=2 torpedo salvoes and 9 gun salvoes"),
    shipField('h', 10, "(h)  Available", "available", "Enter Available"),
    shipField('i', 11, "(i)  Fire Level", "fire_level", "Enter new fire"),
    shipField('j', 12, "(j)  Cargo", "cargo", "Enter new cargo"),
};

constexpr TextLine kShipCommands[] = {
    {15, "(n)  Next Ship"},
    {16, "(l)  Last Ship"},
    {17, "(s)  Select Ship by Number"},
    {18, "(v)  View Ship Number List"},
    {19, "(w)  View Ship Class List"},
    {20, "(z)  Unassign all ships from task forces"},
    {21, "(q)  Quit"},
};

constexpr RecordScreen kShipScreen{
    .title = "Varnock Ship Editor",
    .titleColour = 15,
    .numberLabel = "Ship Number:",
    .fields = kShipFields,
    .commands = kShipCommands,
    .recordCount = kShipCount,
    .selectPrompt = "Enter Ship Number",
};

// Position of a ship's byte in a table with one byte per ship, indexed by the ship number itself:
// ship 5 is at table + 5, and slot 0 belongs to no ship in the list.
std::uint32_t at(std::uint32_t table, int ship) { return table + static_cast<std::uint32_t>(ship); }

// The class's type and name, the task force, the nationality and the
// availability texts beside the numbers.
void drawShipExtra(EditorContext& ctx, int ship) {
  Console& con = ctx.con;
  FileHandle& file = ctx.file;
  // A class number outside 1..199 reads the class tables at its position.
  int cls = file.readByte(at(kShipClass, ship));
  con.printAt(4, 36, classTypeText(file, cls));
  con.printAt(4, 46, names::shipClass(file, cls));

  // Both conversions below start from the stored byte. Passing the converted number to
  // taskForceText instead would convert it twice.
  int tf = file.readByte(at(kShipTaskForce, ship));
  con.locate(6, 20);
  con.printInt(static_cast<std::int16_t>(codes::taskForceShown(tf)));
  con.printAt(6, 30, codes::taskForceText(tf));

  con.printAt(7, 30, codes::nationality(file.readByte(at(kShipNationality, ship))));

  // One byte holds either the sunk code or a packed month and year. The sunk code is tested first
  // so that it is not decoded as a date.
  int available = file.readByte(at(kShipAvailable, ship));
  if (available == codes::kSunk) {
    con.printAt(10, 30, "Sunk");
  } else {
    con.locate(10, 30);
    con.printInt(static_cast<std::int16_t>(codes::availableMonth(available)));
    con.printAt(10, 38, "/");
    con.printAt(10, 41, codes::availableYear(available));
  }
}

// The entry function refers to ctx, so the list is usable just as long as the context in editShip
// exists.
NumberList shipList(EditorContext& ctx) {
  return NumberList{
      .first = 1,
      .last = kShipCount,
      .pagePrompt = "Press (s) to select a unit or any other key to continue",
      .entry = [&ctx](int n, int row) { printShipListEntry(ctx.con, ctx.file, n, row); },
      .onKey = selectOnS,
  };
}

// Takes every ship out of its task force, ship 1 first; slot 0 stays.
void unassignAll(FileHandle& file) {
  // Touches one byte per ship and writes to no other table.
  for (int ship = 1; ship <= kShipCount; ++ship) file.writeByte(at(kShipTaskForce, ship), 0);
}

}  // namespace

void editShip(MainUnit& unit) {
  EditorContext ctx{unit.con, unit.scenario, unit.blank};
  const NumberList ships = shipList(ctx);
  // This list leaves on q and offers no selection. The result of listCommand becomes the current
  // ship, so a class picked here would be taken for a ship number.
  const NumberList classes =
      classNumberList(ctx, "Press (q) to quit or any other key to continue", leaveOnQ);
  runRecordEditor(ctx, kShipScreen,
                  {
                      .drawExtra = [&ctx](int ship) { drawShipExtra(ctx, ship); },
                      .extraKeys = "vwz",
                      .special =
                          [&](char key, int& ship) {
                            // Clearing the task forces leaves the current ship as it is. Of the
                            // three extra keys just v and w remain for the other branch, where
                            // anything but v means the class list.
                            if (key == 'z')
                              unassignAll(ctx.file);
                            else
                              ship =
                                  listCommand(ctx, key == 'v' ? ships : classes, kShipScreen, ship);
                          },
                  });
  // The main menu opens the file again at its next arrival.
  unit.scenario.close();
}

}  // namespace morlit
