// The base editor: the land bases 1..49 with owner, capacity, fuel, map location
// and damage.
#include "console/record_screen.h"
#include "editors/base_list.h"
#include "editors/editors.h"
#include "editors/module_unit.h"
#include "scenario/codes.h"
#include "scenario/layout.h"

namespace morlit {

namespace {

namespace L = layout;

// Length of the run of spaces that ModuleUnit builds as the blank text of this editor's context.
constexpr std::size_t kBlankWidth = 59;

// The field keys share one menu with the commands, so none of them may be n, l, s, v or q. The
// order of the entries matters as well, because kOwner picks its entry by index.
constexpr Field kBaseFields[] = {
    {.key = 'a',
     .row = 3,
     .label = "(a)  Base Name:",
     .def = &schema::field("bases", "name"),
     .prompt = {20, "Enter new base name"},
     .entryRow = 21,
     .blankFrom = 20,
     .blankTo = 22},
    {.key = 'b',
     .row = 4,
     .label = "(b)  Owner:",
     .def = &schema::field("bases", "owner"),
     .prompt = {20, "Enter new owner: 0 - Axis  1 - Allied"},
     .prompt2 = {21, "                 10 - Inactive Axis  11 - Inactive Allied"},
     .entryRow = 22,
     .blankFrom = 18,
     .blankTo = 21},
    {.key = 'c',
     .row = 5,
     .label = "(c)  Capacity:",
     .def = &schema::field("bases", "capacity"),
     .prompt = {20, "Enter new capacity level:"},
     .entryRow = 21,
     .blankFrom = 18,
     .blankTo = 21},
    {.key = 'd',
     .row = 6,
     .label = "(d)  Fuel:",
     .def = &schema::field("bases", "fuel"),
     .prompt = {20, "Enter new fuel:"},
     .entryRow = 21,
     .blankFrom = 18,
     .blankTo = 21},
    // The location and damage rows get no blank text.
    {.key = 'x',
     .row = 7,
     .label = "(x)  X Location:",
     .def = &schema::field("bases", "x"),
     .prompt = {22, "Enter New X Location"},
     .entryRow = 23,
     .blankFirst = false},
    {.key = 'y',
     .row = 8,
     .label = "(y)  Y Location:",
     .def = &schema::field("bases", "y"),
     .prompt = {22, "Enter New Y Location"},
     .entryRow = 23,
     .blankFirst = false},
    {.key = 'g',
     .row = 9,
     .label = "(g)  Damage:",
     .def = &schema::field("bases", "damage"),
     .prompt = {22, "Enter Damage Level"},
     .entryRow = 23,
     .blankFirst = false},
};

// Bound by position: index 0 is the name and index 1 the owner. An entry inserted before the owner
// would make drawExtra read a byte of another table and show it as an owner code.
constexpr const Field& kOwner = kBaseFields[1];

// Text only; a line added here does not make its key work. The v key is live because editBase
// names it in extraKeys and handles it in special.
constexpr TextLine kBaseCommands[] = {
    {14, "(n)  Next Base"},
    {15, "(l)  Last Base"},
    {16, "(s)  Select Base by Number"},
    {17, "(v)  View Base Number List"},
    {18, "(q)  Quit"},
};

constexpr RecordScreen kBaseScreen{
    .title = "Varnock Base Editor",
    .titleColour = 11,
    .numberLabel = "Base Number",
    .labelColour = 11,
    .fields = kBaseFields,
    .commands = kBaseCommands,
    .recordCount = L::kBaseCount,
    .selectPrompt = "Enter Base Number",
};

// Puts the owner's text beside the number that the record screen shows for the field, reading the
// byte from the file at each call.
void drawExtra(EditorContext& ctx, int base) {
  // Row 4 repeats kOwner.row as a literal, so moving the owner field means changing both.
  ctx.con.printAt(4, 30, codes::baseOwner(ctx.file.readByte(kOwner.at(base))));
}

}  // namespace

// The unit is declared first because the list and the hooks hold references to its console, file
// and context. It is destroyed after them, and its destructor closes the file.
void editBase(Hardware hw, const std::string& scenarioPath) {
  ModuleUnit unit(hw, scenarioPath, kBlankWidth);
  Console& con = unit.con;
  FileHandle& file = unit.file;
  EditorContext& ctx = unit.ctx;

  // Rows are produced on demand for bases 1 to kBaseCount, so the list shows names and owner
  // colours as they stand in the file when it is drawn.
  const NumberList list{
      .first = 1,
      .last = L::kBaseCount,
      .pagePrompt = "Press (s) to select a unit or any other key to continue",
      .entry = [&](int b, int row) { printBaseListEntry(con, file, b, row); },
      .onKey = selectOnS,
  };

  // The key passed to special is ignored, since v is the one extra key. The result of listCommand
  // is assigned to base, which is how a choice in the list changes the record being edited.
  RecordEditorHooks hooks{
      .drawExtra = [&](int base) { drawExtra(ctx, base); },
      .extraKeys = "v",
      .special = [&](char, int& base) { base = listCommand(ctx, list, kBaseScreen, base); },
      // Capital letters, and the keys that poll as them, do nothing here.
      .keysAsTyped = true,
  };
  runRecordEditor(ctx, kBaseScreen, hooks);
}

}  // namespace morlit
