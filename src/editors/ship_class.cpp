/*
 * Edits the ship class records of the scenario that the main program has open. A field table gives
 * the rows and prompts, the shared record editor runs the screen, and a hook adds the ship type
 * and the weapon names that the stored numbers refer to. The keys v and w open number lists of
 * classes and weapons, and the class list can change which class is being edited. The file handle
 * is borrowed from the main unit and is still open on return.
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

// Every entry of this editor asks on row 23 and reads on row 24.
consteval Field classField(char key, int row, std::string_view label, std::string_view field,
                           std::string_view prompt) {
  return Field{.key = key,
               .row = row,
               .label = label,
               .def = &schema::field("ship_classes", field),
               .prompt = {23, prompt},
               .entryRow = 24};
}

// The keys skip l, n and q because those are commands, as are s, v and w; a new field needs a
// letter outside both sets. Rows 5 to 8 must hold the weapons in mount order, since drawClassExtra
// writes their names on those rows.
constexpr Field kClassFields[] = {
    [] {
      Field f = classField('a', 3, "(a)  Unit Name:", "name", "Enter new class name");
      f.valueCol = 22;
      return f;
    }(),
    [] {
      Field f = classField('b', 4, "(b)  Type", "type", "Enter Ship Type");
      // Runs before the prompt because it clears the screen; the question on row 23 then stands
      // below the list of types.
      f.beforePrompt = codes::showShipTypes;
      return f;
    }(),
    classField('c', 5, "(c)  Weapon 1", "weapon_1", "Enter new weapon 1"),
    classField('d', 6, "(d)  Weapon 2", "weapon_2", "Enter new weapon 2"),
    classField('e', 7, "(e)  Weapon 3", "weapon_3", "Enter new weapon 3"),
    classField('f', 8, "(f)  Weapon 4", "weapon_4", "Enter new weapon 4"),
    classField('g', 9, "(g)  Weapon 1 Qty", "weapon_1_qty", "Enter new weapon 1 quantity"),
    classField('h', 10, "(h)  Weapon 2 Qty", "weapon_2_qty", "Enter new weapon 2 quantity"),
    classField('i', 11, "(i)  Weapon 3 Qty", "weapon_3_qty", "Enter new weapon 3 quantity"),
    classField('j', 12, "(j)  Weapon 4 Qty", "weapon_4_qty", "Enter new weapon 4 quantity"),
    classField('k', 13, "(k)  Durability", "durability", "Enter new durability"),
    classField('m', 14, "(m)  Armor", "armor", "Enter new armor rating"),
    classField('o', 15, "(o)  Capacity", "capacity", "Enter new aircraft capacity"),
    classField('p', 16, "(p)  Speed", "speed", "Enter new speed"),
    classField('r', 17, "(r)  Number in Pool", "pool", "Enter new pool"),
};

constexpr TextLine kClassCommands[] = {
    {18, "(n)  Next Class"},
    {19, "(l)  Previous Class"},
    {20, "(s)  Select Class by Number"},
    {21, "(v)  View Class Number List    (w)  View Weapon List"},
    {22, "(q)  Quit"},
};

constexpr RecordScreen kClassScreen{
    .title = "Varnock Ship Class Editor",
    .titleColour = 15,
    .numberLabel = "Unit Number:",
    .fields = kClassFields,
    .commands = kClassCommands,
    .recordCount = kClassCount,
    .selectPrompt = "Enter Class Number",
};

// What the record screen shows beside the numbers: the type's text and, for
// each mount, the weapon's name with its type text over the name's end.
void drawClassExtra(EditorContext& ctx, int cls) {
  Console& con = ctx.con;
  FileHandle& file = ctx.file;
  auto c = static_cast<std::uint32_t>(cls);
  con.printAt(4, 30, classTypeText(file, cls));
  for (int k = 0; k < kClassMounts; ++k) {
    // The weapon numbers of one class lie side by side, one byte per mount. With four mounts, the
    // second mount (k = 1) of class 3 is at kClassWeapon + 4 * 3 + 1, which is 13 bytes into the
    // table.
    int w = file.readByte(kClassWeapon + kClassMounts * c + static_cast<std::uint32_t>(k));
    // A number past the weapon table shows weapon 0's slot.
    int slot = w > kWeaponCount ? 0 : w;
    // Mount 0 is the field labelled Weapon 1 on row 5, so mount 3 falls on row 8 beside Weapon 4.
    int row = 5 + k;
    con.printAt(row, 30, names::weapon(file, slot));
    // Drawn after the name on purpose of order: a name longer than ten characters runs past column
    // 40, and printing it second would cover the type.
    con.printAt(
        row, 40,
        codes::classWeaponType(file.readByte(kWeaponType + static_cast<std::uint32_t>(slot))));
  }
}

// Reads each weapon's name from the file when its row is drawn, through a reference to ctx that
// must stay valid while the list is in use.
NumberList weaponList(EditorContext& ctx) {
  return NumberList{
      .first = 1,
      .last = kWeaponCount,
      .pagePrompt = "Press (q) to quit or any key to continue",
      .entry = [&ctx](int n,
                      int row) { printListEntry(ctx.con, n, row, 11, names::weapon(ctx.file, n)); },
      .onKey = leaveOnQ,
  };
}

}  // namespace

void editShipClass(MainUnit& unit) {
  EditorContext ctx{unit.con, unit.scenario, unit.blank};
  // Selecting is allowed here because the list numbers classes, the same records this editor steps
  // through. The weapon list below gets leaveOnQ instead, as a weapon number must not become the
  // current class.
  const NumberList classes =
      classNumberList(ctx, "Press (s) to select a unit or any other key to continue", selectOnS);
  const NumberList weapons = weaponList(ctx);
  runRecordEditor(ctx, kClassScreen,
                  {
                      .drawExtra = [&ctx](int cls) { drawClassExtra(ctx, cls); },
                      .extraKeys = "vw",
                      .special =
                          [&](char key, int& cls) {
                            // Both lists pass through the same assignment, so cls takes whatever
                            // listCommand returns, and the screen and current class go with it.
                            cls =
                                listCommand(ctx, key == 'v' ? classes : weapons, kClassScreen, cls);
                          },
                  });
}

}  // namespace morlit
