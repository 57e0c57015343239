// The task force editor: task forces 1..99 with their bases, mission,
// direction, map position, three further bytes and flagship.
#include "console/record_screen.h"
#include "editors/base_list.h"
#include "editors/editors.h"
#include "editors/module_unit.h"
#include "scenario/codes.h"
#include "scenario/layout.h"
#include "scenario/names.h"

namespace morlit {

namespace {

namespace L = layout;

constexpr std::size_t kBlankWidth = 56;
constexpr int kValueColour = 15;

consteval Field tfField(char key, int row, std::string_view label, std::string_view field,
                        std::string_view prompt) {
  return Field{.key = key,
               .row = row,
               .label = label,
               .def = &schema::field("task_forces", field),
               .prompt = {22, prompt},
               .entryRow = 23};
}

// A field with a code legend on row 23 under its prompt, in the colour the
// prompt left set; its entry moves down to row 24.
consteval Field codeField(char key, int row, std::string_view label, std::string_view field,
                          std::string_view prompt, std::string_view legend) {
  Field f = tfField(key, row, label, field, prompt);
  f.prompt2 = {23, legend};
  f.entryRow = 24;
  return f;
}

constexpr Field kTaskForceFields[] = {
    tfField('a', 3, "(a)  Home Base:", "home_base", "Enter Home Base"),
    tfField('b', 4, "(b)  Target Base", "target_base", "Enter Target Base"),
    codeField('c', 5, "(c)  Mission", "mission", "Enter Mission Number",
              "1=Air 2=Surface 3=Bombard 4=Transport 1  5=Transport 2  6=Replenish"),
    codeField('d', 6, "(d)  TF Direction", "direction", "Enter New Direction",
              "0-Northeast  1-East  2-Southeast  3-Southwest  4-West  5-Northwest"),
    tfField('x', 7, "(x)  X Position", "x",
            "Enter New X Location.  Enter value 222 to make TF unavailable."),
    tfField('y', 8, "(y)  Y Position", "y", "Enter New Y Location"),
    tfField('g', 9, "(g)  Number of Ships", "ships", "Enter Unknown 1"),
    tfField('h', 10, "(h)  Unknown 2", "unknown_2", "Enter Unknown 2"),
    tfField('i', 11, "(i)  Movement Points", "movement_points", "Enter Unknown 3"),
    tfField('j', 12, "(j)  TF Flagship Number", "flagship", "Enter Flagship Number"),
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

void drawExtra(EditorContext& ctx, int tf) {
  Console& con = ctx.con;
  FileHandle& file = ctx.file;
  con.setColour(kValueColour);
  con.printAt(2, 30, codes::taskForceSide(tf));
  // The base names are looked up for whatever byte is stored.
  con.printAt(kHomeBase.row, 30, names::base(file, file.readByte(kHomeBase.at(tf))));
  con.printAt(kTargetBase.row, 30, names::base(file, file.readByte(kTargetBase.at(tf))));
  con.printAt(kMission.row, 30, codes::mission(file.readByte(kMission.at(tf))));
  con.printAt(9, 30, "A value of 0 makes TF unavailable");
  con.printAt(11, 30, "Accumulated in Previous Turns");
}

}  // namespace

void editTaskForce(Hardware hw, const std::string& scenarioPath) {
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
