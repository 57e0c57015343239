/*
 * Shows ship class records on a text screen and takes the user's changes to them. A constant table
 * gives each field its key, row, file offset, stride and limit, and the shared record editor works
 * from that table. The callbacks here add what a table cannot hold: texts looked up from the
 * stored numbers, and two browsing lists. All of them reach the console and the scenario file
 * through one context built from the main unit, so that file has to be open before the editor
 * starts.
 */
#include <string>

#include "console/record_screen.h"
#include "scenario/layout.h"
#include "scenario/names.h"
#include "shell/main_unit.h"
#include "ships/class_list.h"
#include "ships/code_tables.h"
#include "ships/ship_list.h"

namespace morlit {

namespace {

using namespace layout;

// Every entry of this editor asks on row 23 and reads on row 24.
constexpr Field classField(char key, int row, std::string_view label, FieldKind kind,
                           std::uint32_t offset, int stride, std::string_view prompt, Limit limit) {
  // The layout is fixed by row: fields take 3 to 17, commands 18 to 22, and the prompt and entry
  // the two rows below them.
  return Field{.key = key,
               .row = row,
               .label = label,
               .kind = kind,
               .offset = offset,
               .stride = stride,
               .limit = limit,
               .prompt = {23, prompt},
               .entryRow = 24};
}

constexpr Field byteField(char key, int row, std::string_view label, std::uint32_t offset,
                          std::string_view prompt, Limit limit) {
  return classField(key, row, label, FieldKind::kByte, offset, 1, prompt, limit);
}

// Mount k (1..4) of a class: four bytes per class, mount 1 first.
constexpr Field mountField(char key, int row, std::string_view label, std::uint32_t table, int k,
                           std::string_view prompt, int hi) {
  // Mounts count from 1 here but from 0 in the file. Mount 3 of class 5 is the byte at table + 5 *
  // 4 + 2, the same byte drawClassExtra reads with k = 2.
  return classField(key, row, label, FieldKind::kByte, table + (k - 1), kClassMounts, prompt,
                    upTo(hi));
}

// The letters l, n, q, s, v and w are missing from the field keys because the commands use them. A
// new field needs a key outside both sets.
constexpr Field kClassFields[] = {
    [] {
      Field f = classField('a', 3, "(a)  Unit Name:", FieldKind::kName, kClassName, kClassNameWidth,
                           "Enter new class name", {});
      // The name limit equals the stride, so a name of full length ends where the next class's
      // name begins.
      f.nameMax = kClassNameWidth;
      f.valueCol = 22;
      return f;
    }(),
    [] {
      Field f = byteField('b', 4, "(b)  Type", kClassType, "Enter Ship Type",
                          between(1, codes::kLastShipType));
      // The type is typed as a number, so the list of codes comes first. It clears the screen and
      // fills rows 0 to 18, which leaves row 23 free for the prompt.
      f.beforePrompt = codes::showShipTypes;
      return f;
    }(),
    mountField('c', 5, "(c)  Weapon 1", kClassWeapon, 1, "Enter new weapon 1", kWeaponCount),
    mountField('d', 6, "(d)  Weapon 2", kClassWeapon, 2, "Enter new weapon 2", kWeaponCount),
    mountField('e', 7, "(e)  Weapon 3", kClassWeapon, 3, "Enter new weapon 3", kWeaponCount),
    mountField('f', 8, "(f)  Weapon 4", kClassWeapon, 4, "Enter new weapon 4", kWeaponCount),
    mountField('g', 9, "(g)  Weapon 1 Qty", kClassWeaponQty, 1, "Enter new weapon 1 quantity", 250),
    mountField('h', 10, "(h)  Weapon 2 Qty", kClassWeaponQty, 2, "Enter new weapon 2 quantity",
               250),
    mountField('i', 11, "(i)  Weapon 3 Qty", kClassWeaponQty, 3, "Enter new weapon 3 quantity",
               250),
    mountField('j', 12, "(j)  Weapon 4 Qty", kClassWeaponQty, 4, "Enter new weapon 4 quantity",
               250),
    byteField('k', 13, "(k)  Durability", kClassDurability, "Enter new durability", upTo(250)),
    byteField('m', 14, "(m)  Armor", kClassArmor, "Enter new armor rating", upTo(250)),
    byteField('o', 15, "(o)  Capacity", kClassCapacity, "Enter new aircraft capacity", upTo(250)),
    byteField('p', 16, "(p)  Speed", kClassSpeed, "Enter new speed", upTo(250)),
    classField('r', 17, "(r)  Number in Pool", FieldKind::kWord, kClassPool, 2, "Enter new pool",
               upTo(250)),
};

// These lines are text; v and w work because runClassEditor passes them as extra keys, so a change
// to either needs both places.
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
    int w = file.readByte(kClassWeapon + kClassMounts * c + static_cast<std::uint32_t>(k));
    // A number past the weapon table shows weapon 0's slot.
    int slot = w > kWeaponCount ? 0 : w;
    // Rows 5 to 8 are those of fields c to f, so k = 2 lands on row 7 beside "Weapon 3". Moving
    // those fields means moving this too.
    int row = 5 + k;
    // The name goes first because the type overprints it from column 40. Type 0 is 22 spaces,
    // which blanks columns 40 to 61; a code outside the type table prints nothing and leaves the
    // name's end in view.
    con.printAt(row, 30, names::weapon(file, slot));
    con.printAt(
        row, 40,
        codes::classWeaponType(file.readByte(kWeaponType + static_cast<std::uint32_t>(slot))));
  }
}

// The entry callback holds ctx by reference, so the list must not outlive it. Slot 0, which
// drawClassExtra falls back on, is not listed.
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

void runClassEditor(MainUnit& unit) {
  // Declared before the lists and callbacks because they refer to it.
  EditorContext ctx{unit.con, unit.scenario, unit.blank};
  const NumberList classes =
      classNumberList(ctx, "Press (s) to select a unit or any other key to continue", selectOnS);
  const NumberList weapons = weaponList(ctx);
  runRecordEditor(ctx, kClassScreen,
                  {
                      .drawExtra = [&ctx](int cls) { drawClassExtra(ctx, cls); },
                      .extraKeys = "vw",
                      .special =
                          [&](char key, int& cls) {
                            // Only v and w are named as extra keys, so whatever is not v means the
                            // weapon list; a third key would need its own case. Assigning the
                            // result through the reference lets a list change which class the
                            // editor is on.
                            cls =
                                listCommand(ctx, key == 'v' ? classes : weapons, kClassScreen, cls);
                          },
                  });
}

}  // namespace morlit
