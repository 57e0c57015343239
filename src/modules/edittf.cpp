// EDITTF: the task forces 1..99 with their bases, mission, direction, map
// position, three further bytes and flagship.
#include "console/record_screen.h"
#include "modules/base_codes.h"
#include "modules/module_unit.h"
#include "scenario/layout.h"
#include "scenario/names.h"
#include "shell/modules.h"

namespace morlit {

namespace {

namespace L = layout;

constexpr std::size_t kBlankWidth = 56;
constexpr int kValueColour = 15;

// 222 marks a task force as unavailable and passes every limit.
constexpr int kUnavailableX = 222;
int xLimit(int n) {
  if (n == kUnavailableX) return n;
  return n > 99 ? 99 : (n < 1 ? 1 : n);
}

constexpr Field byteField(char key, int row, std::string_view label, std::uint32_t offset,
                          Limit limit, std::string_view prompt) {
  return Field{.key = key,
               .row = row,
               .label = label,
               .kind = FieldKind::kByte,
               .offset = offset,
               .stride = 1,
               .limit = limit,
               .prompt = {22, prompt},
               .entryRow = 23};
}

// A field with a code legend on row 23 under its prompt, in the colour the
// prompt left set; its entry moves down to row 24.
constexpr Field codeField(char key, int row, std::string_view label, std::uint32_t offset,
                          Limit limit, std::string_view prompt, std::string_view legend) {
  Field f = byteField(key, row, label, offset, limit, prompt);
  f.prompt2 = {23, legend};
  f.entryRow = 24;
  return f;
}

constexpr Field kTaskForceFields[] = {
    byteField('a', 3, "(a)  Home Base:", L::kTaskForceHomeBase, between(1, 49), "Enter Home Base"),
    byteField('b', 4, "(b)  Target Base", L::kTaskForceTargetBase, between(1, 49),
              "Enter Target Base"),
    codeField('c', 5, "(c)  Mission", L::kTaskForceMission, between(1, 6), "Enter Mission Number",
              "1=Air 2=Surface 3=Bombard 4=Transport 1  5=Transport 2  6=Replenish"),
    codeField('d', 6, "(d)  TF Direction", L::kTaskForceDirection, between(0, 5),
              "Enter New Direction",
              "0-Northeast  1-East  2-Southeast  3-Southwest  4-West  5-Northwest"),
    byteField('x', 7, "(x)  X Position", L::kTaskForcePositionX, custom(xLimit),
              "Enter New X Location.  Enter value 222 to make TF unavailable."),
    byteField('y', 8, "(y)  Y Position", L::kTaskForcePositionY, between(1, 79),
              "Enter New Y Location"),
    byteField('g', 9, "(g)  Number of Ships", L::kTaskForceShips, between(0, 222),
              "Enter Unknown 1"),
    byteField('h', 10, "(h)  Unknown 2", L::kTaskForceUnknown2, between(0, 222), "Enter Unknown 2"),
    byteField('i', 11, "(i)  Movement Points", L::kTaskForceMovement, between(0, 222),
              "Enter Unknown 3"),
    Field{.key = 'j',
          .row = 12,
          .label = "(j)  TF Flagship Number",
          .kind = FieldKind::kWord,
          .offset = L::kTaskForceFlagship,
          .stride = 2,
          .limit = between(0, 499),
          .prompt = {22, "Enter Flagship Number"},
          .entryRow = 23},
};
constexpr const Field& kHomeBase = kTaskForceFields[0];
constexpr const Field& kTargetBase = kTaskForceFields[1];
constexpr const Field& kMission = kTaskForceFields[2];

constexpr TextLine kTaskForceCommands[] = {
    {16, "(n)  Next Task Force"},
    {17, "(l)  Previous Task Force"},
    {18, "(s)  Select Task Force by Number"},
    {19, "(v)  View Base List"},
    {20, "(q)  Quit"},
};

constexpr RecordScreen kTaskForceScreen{
    .title = "Varnock Task Force Editor",
    .titleColour = 15,
    .numberLabel = "Task Force:",
    .labelColour = 11,
    .fields = kTaskForceFields,
    .commands = kTaskForceCommands,
    .recordCount = L::kTaskForceCount,
    .selectPrompt = "Enter Task Force Number",
};

// Task forces 1..49 are Axis, 51..99 Allied; 50 is not to be used.
std::string_view sideText(int tf) {
  if (tf < 50) return "Axis      ";
  if (tf == 50) return "DO NOT USE";
  return "Allied    ";
}

// Mission 0 shows blank and cannot be entered; a code above 6 shows nothing.
std::string_view missionText(int code) {
  constexpr std::string_view kMissions[] = {
      "                ", "Air",         "Surface",       "Bombardment",
      "Transport 1",      "Transport 2", "Replenishment",
  };
  return code < static_cast<int>(std::size(kMissions)) ? kMissions[code] : std::string_view{};
}

void drawExtra(EditorContext& ctx, int tf) {
  Console& con = ctx.con;
  FileHandle& file = ctx.file;
  con.setColour(kValueColour);
  con.printAt(2, 30, sideText(tf));
  // The base names are looked up for whatever byte is stored.
  con.printAt(kHomeBase.row, 30, names::base(file, file.readByte(kHomeBase.at(tf))));
  con.printAt(kTargetBase.row, 30, names::base(file, file.readByte(kTargetBase.at(tf))));
  con.printAt(kMission.row, 30, missionText(file.readByte(kMission.at(tf))));
  con.printAt(9, 30, "A value of 0 makes TF unavailable");
  con.printAt(11, 30, "Accumulated in Previous Turns");
}

}  // namespace

void EDITTF(Hardware hw, const std::string& scenarioPath) {
  ModuleUnit unit(hw, scenarioPath, kBlankWidth);
  Console& con = unit.con;
  FileHandle& file = unit.file;
  EditorContext& ctx = unit.ctx;

  // The list only shows the bases. Its first page is left with "a", the
  // second and third with "q"; every other key goes on.
  const NumberList baseList{
      .first = 1,
      .last = L::kBaseCount,
      .pagePrompt = "Press (s) to select a unit or any other key to continue",
      .entry = [&](int b, int row) { printBaseListEntry(con, file, b, row); },
      .onKey =
          [&](char key, int page) {
            if (key != (page == 0 ? 'a' : 'q')) return ListAction::kNextPage;
            // Blanks the row below the prompt before the record screen.
            con.print(ctx.blank);
            return ListAction::kLeave;
          },
  };

  RecordEditorHooks hooks{
      .drawExtra = [&](int tf) { drawExtra(ctx, tf); },
      .extraKeys = "v",
      .special = [&](char, int& tf) { tf = listCommand(ctx, baseList, kTaskForceScreen, tf); },
  };
  runRecordEditor(ctx, kTaskForceScreen, hooks);
}

}  // namespace morlit
