// The air unit editor: air units 1..249 with their aircraft type, base or
// carrier, experience, aircraft and nationality.
#include <string>

#include "console/record_screen.h"
#include "editors/base_list.h"
#include "editors/code_screens.h"
#include "editors/editors.h"
#include "editors/module_unit.h"
#include "editors/ship_list.h"
#include "scenario/codes.h"
#include "scenario/layout.h"
#include "scenario/names.h"

namespace morlit {

namespace {

namespace L = layout;

// The base field is drawn from the table like the others but changed
// through the base type menu; no menu key is below "a", so none reaches it.
constexpr char kMenuOnly = '\0';

// A base code holds a land base number, a carrier's ship number plus 100,
// or 0 for no base.
constexpr int kCarrierCode = 100;
bool isCarrier(int code) { return code > kCarrierCode && code <= kCarrierCode + 50; }
constexpr int kPickable = 49;  // the carriers and bases the lists offer

constexpr int kUnitCount = L::kAirUnitCount;
constexpr std::string_view kUnitPrompt = "Enter Air Unit Number";
constexpr std::string_view kSelectPagePrompt =
    "Press (s) to select a unit or any other key to continue";

consteval Field unitField(char key, int row, std::string_view label, std::string_view field,
                          std::string_view prompt, void (*beforePrompt)(Console&) = nullptr) {
  return Field{.key = key,
               .row = row,
               .label = label,
               .def = &schema::field("air_units", field),
               .prompt = {22, prompt},
               .entryRow = 23,
               .beforePrompt = beforePrompt};
}

constexpr Field kUnitFields[] = {
    {.key = 'a',
     .row = 3,
     .label = "(a)  Air Unit Name:",
     .def = &schema::field("air_units", "name"),
     .prompt = {22, "Enter new air unit name"},
     .entryRow = 23,
     .valueCol = 22},
    unitField('b', 4, "(b)  Aircraft Type", "aircraft", "Enter Aircraft Type"),
    unitField(kMenuOnly, 5, "(c)  Base", "base", ""),
    unitField('d', 6, "(d)  Experience", "experience", "Enter Experience"),
    unitField('e', 7, "(e)  Damaged A/C", "damaged", "Enter Number of Damaged Aircraft"),
    unitField('f', 8, "(f)  Ready A/C", "ready", "Enter Number of Ready Aircraft"),
    unitField('g', 9, "(g)  Nationality", "nationality", "Enter New Nationality",
              codes::showNationalities),
};

constexpr TextLine kUnitCommands[] = {
    {15, "(n)  Next Unit"},
    {16, "(l)  Last Unit"},
    {17, "(s)  Select Air Unit by Number"},
    {18, "(u)  View Aircraft List"},
    {19, "(v)  View Air Unit Number List"},
    {20, "(q)  Quit"},
};

constexpr RecordScreen kUnitScreen{
    .title = "Varnock Air Unit Editor",
    .titleColour = 15,
    .numberLabel = "Air Unit Number:",
    .fields = kUnitFields,
    .commands = kUnitCommands,
    .recordCount = kUnitCount,
    .selectPrompt = kUnitPrompt,
};

// What stands beside a base code: the land base's or the carrier's name.
// Codes 50 to 100 name nothing and show nothing.
std::string baseText(FileHandle& file, int code) {
  if (isCarrier(code)) return names::ship(file, code - kCarrierCode);
  if (code == 0 || code > kCarrierCode) return "Unavailable";
  if (code <= L::kBaseCount) return names::base(file, code);
  return "";
}

// The carrier and land base lists: 20 to a page, the first page a row lower
// than the others. Returns whether "s" was pressed, the blank text then
// standing below the page prompt.
bool pickList(EditorContext& ctx, std::function<void(int n, int row)> entry) {
  NumberList first{.first = 1,
                   .last = 20,
                   .perPage = 20,
                   .firstRow = 2,
                   .pagePrompt = kSelectPagePrompt,
                   .entry = entry,
                   .onKey = selectOnS};
  if (showNumberList(ctx, first) == ListAction::kSelect) return true;
  NumberList rest = first;
  rest.first = 21;
  rest.last = kPickable;
  rest.firstRow = 1;
  return showNumberList(ctx, rest) == ListAction::kSelect;
}

// The number typed after "s" in a pick list; its prompt stands on the
// bottom row, so printing it scrolls the screen.
int pickedNumber(Console& con, std::string_view prompt) {
  con.printAt(24, 0, prompt);
  return con.valueEntry();
}

void carrierList(EditorContext& ctx, std::uint32_t baseAt) {
  Console& con = ctx.con;
  FileHandle& file = ctx.file;
  auto entry = [&](int s, int row) { printShipListEntry(con, file, s, row); };
  if (!pickList(ctx, entry)) return;
  int ship = pickedNumber(con, "Enter New CV Number");
  if (ship >= 1 && ship <= kPickable) file.writeByte(baseAt, ship + kCarrierCode);
}

void landBaseList(EditorContext& ctx, std::uint32_t baseAt) {
  Console& con = ctx.con;
  FileHandle& file = ctx.file;
  auto entry = [&](int b, int row) { printBaseListEntry(con, file, b, row); };
  if (!pickList(ctx, entry)) return;
  int base = pickedNumber(con, "Enter New Base Number");
  file.writeByte(baseAt, base >= 1 && base <= kPickable ? base : 0);
}

void baseTypeMenu(EditorContext& ctx, int unit) {
  Console& con = ctx.con;
  con.cls();
  con.setColour(15);
  con.printAt(0, 0, "Select Base Type:  (a) Carrier  (b) Land Base  (c) Make Unavailable");
  std::uint32_t baseAt = L::kAirUnitBase + unit;
  switch (con.menuKey("abc")) {
    case 'a':
      carrierList(ctx, baseAt);
      break;
    case 'b':
      landBaseList(ctx, baseAt);
      break;
    default:
      ctx.file.writeByte(baseAt, 0);
      break;
  }
}

void aircraftList(EditorContext& ctx, int unit) {
  Console& con = ctx.con;
  FileHandle& file = ctx.file;
  NumberList list{
      .first = 1,
      .last = L::kAircraftCount,
      .pagePrompt = "Press (q) to quit or any other key to continue",
      .entry = [&](int t, int row) { printListEntry(con, t, row, 11, names::aircraft(file, t)); },
      .onKey = leaveOnQ,
  };
  listCommand(ctx, list, kUnitScreen, unit);
}

// Running to its end leads to unit 1, not back to the unit shown before.
int unitList(EditorContext& ctx) {
  Console& con = ctx.con;
  FileHandle& file = ctx.file;
  NumberList list{
      .first = 1,
      .last = kUnitCount,
      .pagePrompt = kSelectPagePrompt,
      .entry =
          [&](int n, int row) {
            int code = file.readByte(L::kAirUnitBase + n);
            printListEntry(con, n, row, n % 2 == 1 ? 15 : 11, names::airUnit(file, n));
            con.locate(row, 25);
            con.printInt(static_cast<std::int16_t>(isCarrier(code) ? code - kCarrierCode : code));
            con.printAt(row, 35, baseText(file, code));
          },
      .onKey = selectOnS,
  };
  return listCommand(ctx, list, kUnitScreen, 1);
}

}  // namespace

void editAirUnit(Hardware hw, const std::string& scenarioPath) {
  ModuleUnit unit(hw, scenarioPath, 56);
  Console& con = unit.con;
  FileHandle& file = unit.file;
  EditorContext& ctx = unit.ctx;

  RecordEditorHooks hooks{
      .drawExtra =
          [&](int n) {
            con.printAt(4, 36, names::aircraft(file, file.readByte(L::kAirUnitAircraft + n)));
            con.printAt(5, 30, baseText(file, file.readByte(L::kAirUnitBase + n)));
            con.printAt(9, 30, codes::nationality(file.readByte(L::kAirUnitNationality + n)));
          },
      .extraKeys = "cuv",
      .special =
          [&](char key, int& n) {
            if (key == 'c') baseTypeMenu(ctx, n);
            if (key == 'u') aircraftList(ctx, n);
            if (key == 'v') n = unitList(ctx);
          },
  };
  runRecordEditor(ctx, kUnitScreen, hooks);
}

}  // namespace morlit
