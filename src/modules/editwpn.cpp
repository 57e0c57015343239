// EDITWPN: the weapon editor module, weapons 1 to 99.
#include <string>

#include "console/record_screen.h"
#include "modules/module_unit.h"
#include "scenario/file_handle.h"
#include "scenario/layout.h"
#include "scenario/names.h"
#include "shell/modules.h"

namespace morlit {

namespace {

using namespace layout;

// This editor's own texts for the weapon types; the class editor has others.
std::string_view weaponTypeText(int code) {
  // The position is the stored code, so the order must not change: 0 is "Bomb" and 6 is "ASW".
  constexpr std::string_view kTypes[] = {
      "Bomb", "Air Torpedo", "Torpedo", "Gun", "Dual Purpose Gun", "Flak", "ASW",
  };
  // The size is cast to int so that the comparison stays signed. Code 7 and above give empty text
  // instead of reading past the table.
  return code >= 0 && code < static_cast<int>(std::size(kTypes)) ? kTypes[code]
                                                                 : std::string_view{};
}

// The blank text of this module, from column 20 over a value or from
// column 0 over a row of the prompt area.
constexpr int kBlankWidth = 59;

// Describes a one-byte field: with stride 1, weapon n has its byte n places past `offset`. `hi` is
// the highest value handed to the entry limit.
constexpr Field weaponField(char key, int row, std::string_view label, std::uint32_t offset,
                            std::string_view prompt, int hi) {
  // The prompt decides the layout. With text, it stands on row 20 and the entry on row 21;
  // without, the prompt row is -1 and the entry moves up to row 19. Rows 18 to 21 are blanked
  // either way.
  return Field{.key = key,
               .row = row,
               .label = label,
               .kind = FieldKind::kByte,
               .offset = offset,
               .stride = 1,
               .limit = upTo(hi),
               .prompt = {prompt.empty() ? -1 : 20, prompt},
               .entryRow = prompt.empty() ? 19 : 21,
               .blankFrom = 18,
               .blankTo = 21};
}

// The name's stride and its greatest length are the same constant, so a name of full length ends
// just where the next weapon's begins. Change them together.
constexpr Field kWeaponFields[] = {
    Field{.key = 'a',
          .row = 3,
          .label = "(a)  Weapon Name:",
          .kind = FieldKind::kName,
          .offset = kWeaponName,
          .stride = kWeaponNameWidth,
          .prompt = {20, "Enter new weapon name"},
          .entryRow = 21,
          .nameMax = kWeaponNameWidth,
          .blankFrom = 20,
          .blankTo = 22},
    // The warhead is asked for with the entry's "?" alone.
    weaponField('b', 4, "(b)  Warhead:", kWeaponWarhead, "", 250),
    weaponField('c', 5, "(c)  Range:", kWeaponRange, "Enter new range:", 255),
    weaponField('d', 6, "(d)  Flak:", kWeaponFlak, "Enter new flak level:", 255),
    weaponField('e', 7, "(e)  Accuracy:", kWeaponAccuracy, "Enter new accuracy:", 255),
    [] {
      // Type 6 can be shown but not entered.
      Field f = weaponField('f', 8, "(f)  Type:", kWeaponType, "", 5);
      // Replaces the empty prompt given above, whose entry row of 19 would fall on this legend
      // line; the entry goes to row 21, under both lines.
      f.prompt = {19, "Enter new type: 0-Bomb 1-Air Torpedo 2-Torpedo", 10};
      f.prompt2 = {20, "3-Gun  4-Dual Purpose Gun  5-Flak", 10};
      f.entryRow = 21;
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

// `unit` owns the console, file and context that the lambdas below use by reference, so it has to
// stay alive until runRecordEditor returns.
void EDITWPN(Hardware hw, const std::string& scenarioPath) {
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
  // On "v" the special hook shows the list and writes the number it returns into `n`, which makes
  // that weapon the current one.
  runRecordEditor(
      ctx, kWeaponScreen,
      {
          .drawExtra =
              [&](int n) {
                // Reads the same byte as field (f), so this address must follow any change to that
                // field's offset or stride. Weapon 3 is read at kWeaponType + 3.
                con.printAt(
                    8, 20,
                    weaponTypeText(file.readByte(kWeaponType + static_cast<std::uint32_t>(n))));
              },
          .extraKeys = "v",
          .special = [&](char, int& n) { n = listCommand(ctx, list, kWeaponScreen, n); },
      });
}

}  // namespace morlit
