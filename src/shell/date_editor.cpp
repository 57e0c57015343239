/*
 * Describes the scenario date as a screen of five one-byte fields and hands it to the shared
 * record editor. The tables are constant data: each field carries its key, row, file offset,
 * prompt and limit, and runDateEditor only prepares the screen and context before passing them on.
 */
#include "console/record_screen.h"
#include "scenario/layout.h"
#include "shell/main_unit.h"

namespace morlit {

namespace {

// Turns the entry's code into minutes: 2 becomes 40, while 3 or a negative number becomes 0. The
// test for n > 2 has to come first, or the 20 made from 1 would be reset to 0.
int minuteLimit(int n) {
  if (n > 2) n = 0;
  if (n == 1) n = 20;
  if (n == 2) n = 40;
  if (n <= 0) n = 0;
  return n;
}

// A number above hi becomes 0, not hi: with hi 99, 100 is stored as 0.
constexpr Limit kWrapToZero(int hi) { return Limit{hi, 0, 0, 0}; }

// The date is a single record, so the stride is 0 and the offset is the byte's own place in the
// file.
constexpr Field dateField(char key, int row, std::string_view label, std::uint32_t offset,
                          std::string_view prompt, Limit limit) {
  return Field{.key = key,
               .row = row,
               .label = label,
               .kind = FieldKind::kByte,
               .offset = offset,
               .stride = 0,
               .limit = limit,
               .prompt = {22, prompt},
               .entryRow = 23};
}

constexpr Field kDateFields[] = {
    dateField('a', 3, "(a)  Day:", layout::kDateDay, "Enter Day", between(1, 31)),
    dateField('b', 4, "(b)  Month:", layout::kDateMonth, "Enter Month", between(1, 12)),
    dateField('c', 5, "(c)  Year:", layout::kDateYear,
              "Enter last two digits of year (eg 1943, enter '43')", kWrapToZero(99)),
    dateField('d', 6, "(d)  Hour:", layout::kDateHour, "Enter New Hour", kWrapToZero(24)),
    dateField('e', 7, "(e)  Minute:", layout::kDateMinute,
              "Enter Time: 0=hourly turn, 1=20 after hour, 2=40 after hour", custom(minuteLimit)),
};

constexpr TextLine kDateCommands[] = {{10, "(q)  Quit"}};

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

void runDateEditor(MainUnit& unit) {
  unit.con.cls();
  unit.blank.assign(56, ' ');
  EditorContext ctx{unit.con, unit.scenario, unit.blank};
  runRecordEditor(ctx, kDateScreen, {});
}

}  // namespace morlit
