/*
 * Edits the scenario's single date record by handing a table of five fields to the shared record
 * editor. It works on the main program's console and file handle, and leaves that handle open when
 * it returns.
 */
#include "console/record_screen.h"
#include "editors/editors.h"
#include "editors/main_unit.h"
#include "scenario/layout.h"

namespace morlit {

namespace {

consteval Field dateField(char key, int row, std::string_view label, std::string_view field,
                          std::string_view prompt) {
  return Field{.key = key,
               .row = row,
               .label = label,
               .def = &schema::field("date", field),
               .prompt = {22, prompt},
               .entryRow = 23};
}

constexpr Field kDateFields[] = {
    dateField('a', 3, "(a)  Day:", "day", "Enter Day"),
    dateField('b', 4, "(b)  Month:", "month", "Enter Month"),
    dateField('c', 5, "(c)  Year:", "year", "Enter last two digits of year (eg 1943, enter '43')"),
    dateField('d', 6, "(d)  Hour:", "hour", "Enter New Hour"),
    dateField('e', 7, "(e)  Minute:", "minute",
              "Enter Time: 0=hourly turn, 1=20 after hour, 2=40 after hour"),
};

constexpr TextLine kDateCommands[] = {{10, "(q)  Quit"}};

// With a record count of 1 there is nothing to step through or select, so the number label and the
// select prompt are empty.
constexpr RecordScreen kDateScreen{
    .title = "Varnock Date Editor:",
    .titleColour = 15,
    .numberLabel = "",
    .fields = kDateFields,
    .commands = kDateCommands,
    .recordCount = 1,
    .selectPrompt = "",
};

}  // namespace

void editDate(MainUnit& unit) {
  unit.con.cls();
  // Must come before ctx is built from this string. The 56 spaces stay in the main unit
  // afterwards, and the ship and class editors build their contexts from the same string.
  unit.blank.assign(56, ' ');
  EditorContext ctx{unit.con, unit.scenario, unit.blank};
  // The empty hooks mean no extra text and no keys beyond the editor's own.
  runRecordEditor(ctx, kDateScreen, {});
}

}  // namespace morlit
