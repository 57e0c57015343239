// The weapon editor: weapons 1..99.
#include <string>

#include "console/record_screen.h"
#include "editors/editors.h"
#include "editors/module_unit.h"
#include "scenario/codes.h"
#include "scenario/file_handle.h"
#include "scenario/layout.h"
#include "scenario/names.h"

namespace morlit {

namespace {

using namespace layout;

// The blank text of this module, from column 20 over a value or from
// column 0 over a row of the prompt area.
constexpr int kBlankWidth = 59;

// Evaluated at compile time wherever it is called, even inside the drawExtra hook, so looking a
// field up by key costs nothing while the editor runs.
consteval const schema::FieldDef& def(std::string_view key) {
  return schema::field("weapons", key);
}

// Keeps the address of `def`, not a copy, so the definition passed in must outlive the field
// table.
constexpr Field weaponField(char key, int row, std::string_view label, const schema::FieldDef& def,
                            std::string_view prompt) {
  // An empty prompt gets row -1 and moves the entry up to row 19: (b) is asked for there, while
  // (c) prompts on row 20 and reads on row 21. Blanking rows 18 to 21 covers both layouts.
  return Field{.key = key,
               .row = row,
               .label = label,
               .def = &def,
               .prompt = {prompt.empty() ? -1 : 20, prompt},
               .entryRow = prompt.empty() ? 19 : 21,
               .blankFrom = 18,
               .blankTo = 21};
}

constexpr Field kWeaponFields[] = {
    Field{.key = 'a',
          .row = 3,
          .label = "(a)  Weapon Name:",
          .def = &def("name"),
          .prompt = {20, "Enter new weapon name"},
          .entryRow = 21,
          .blankFrom = 20,
          .blankTo = 22},
    // The warhead is asked for with the entry's "?" alone.
    weaponField('b', 4, "(b)  Warhead:", def("warhead"), ""),
    weaponField('c', 5, "(c)  Range:", def("range"), "Enter new range:"),
    weaponField('d', 6, "(d)  Flak:", def("flak"), "Enter new flak level:"),
    weaponField('e', 7, "(e)  Accuracy:", def("accuracy"), "Enter new accuracy:"),
    [] {
      // The empty prompt is only a start. It would leave the entry on row 19, where the first
      // legend line goes, so the entry row is set again below the two legend lines.
      Field f = weaponField('f', 8, "(f)  Type:", def("type"), "");
      f.prompt = {19, "Enter new type: 0-Bomb 1-Air Torpedo 2-Torpedo", 10};
      f.prompt2 = {20, "3-Gun  4-Dual Purpose Gun  5-Flak", 10};
      f.entryRow = 21;
      // The drawExtra hook in editWeapon supplies this field's text, at the field's own row 8.
      f.customValue = true;
      return f;
    }(),
};

constexpr TextLine kWeaponCommands[] = {
    {14, "(n)  Next Weapon"},
    {15, "(l)  Last Weapon"},
    {16, "(s)  Select Weapon by Number"},
    {17, "(v)  View Weapon Number List"},
    {18, "(q)  Quit"},
};

constexpr RecordScreen kWeaponScreen{
    .title = "Varnock Weapon Editor",
    .titleColour = 11,
    .numberLabel = "Weapon Number",
    .fields = kWeaponFields,
    .commands = kWeaponCommands,
    .recordCount = kWeaponCount,
    .selectPrompt = "Enter Weapon Number",
};

}  // namespace

// The hooks and the list capture these locals by reference, which holds because runRecordEditor is
// called before they go out of scope.
void editWeapon(Hardware hw, const std::string& scenarioPath) {
  ModuleUnit unit(hw, scenarioPath, kBlankWidth);
  Console& con = unit.con;
  FileHandle& file = unit.file;
  EditorContext& ctx = unit.ctx;
  const NumberList list{
      .first = 1,
      .last = kWeaponCount,
      .pagePrompt = "Press (s) to select a weapon or any other key to continue",
      .entry = [&](int n, int row) { printListEntry(con, n, row, 11, names::weapon(file, n)); },
      .onKey = selectOnS,
  };
  // The "v" key reaches the special hook, which stores the number listCommand returns back through
  // `n`, so the editor carries on with that weapon.
  runRecordEditor(
      ctx, kWeaponScreen,
      {
          .drawExtra =
              [&](int n) {
                // Type 6 shows as "ASW" although the prompt offers only 0 to 5; a code above 6
                // gives empty text.
                con.printAt(8, 20, codes::weaponType(file.readByte(def("type").at(n))));
              },
          .extraKeys = "v",
          .special = [&](char, int& n) { n = listCommand(ctx, list, kWeaponScreen, n); },
      });
}

}  // namespace morlit
