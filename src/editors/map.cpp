// The map editor. It edits one terrain byte at a time in a
// map file of its own choosing, never the scenario file.
#include <algorithm>
#include <string>

#include "console/record_screen.h"
#include "editors/editors.h"
#include "scenario/file_lock.h"
#include "scenario/layout.h"

namespace morlit {

namespace {

namespace L = layout;

constexpr int kLastCell = static_cast<int>(L::kMapSize) - 1;

// The location row and the terrain of the current cell; the "record" is the
// cell offset itself. The location has no key of its own ("s" asks for it)
// and is drawn apart, as two numbers.
constexpr Field kMapFields[] = {
    {.key = '\0', .row = 3, .label = "Map Location:", .def = nullptr, .customValue = true},
    {.key = 'a',
     .row = 4,
     .label = "(a)  Terrain:",
     .def = &schema::kMapTerrain,
     .prompt = {22, "Enter Map Terrain"},
     .entryRow = 23},
};

constexpr const Field& kTerrainField = kMapFields[1];

constexpr TextLine kMapCommands[] = {
    {5, "(x)  Next X"},     {6, "(z)  Previous X"},          {7, "(y)  Next Y"},
    {8, "(t)  Previous Y"}, {9, "(s)  Select Map Location"}, {10, "(q)  Quit"},
};

constexpr RecordScreen kMapScreen{
    .title = "Varnock Map Editor",
    .titleColour = 11,
    .numberLabel = "",
    .fields = kMapFields,
    .commands = kMapCommands,
    .recordCount = 1,
    .selectPrompt = "",
};

void drawCellScreen(EditorContext& ctx, int cell) {
  Console& con = ctx.con;
  drawRecordScreen(ctx, kMapScreen, cell);
  con.setColour(11);
  con.printAt(2, 25, "X");
  con.printAt(2, 35, "Y");
  con.setColour(15);
  con.locate(3, 20);
  con.printInt(static_cast<std::int16_t>(cell % L::kMapWidth));
  con.locate(3, 30);
  con.printInt(static_cast<std::int16_t>(cell / L::kMapWidth));
}

// A location typed as xxyy. A number that names no cell of the grid is
// brought into it, like every other out-of-range entry: the number to 0 to
// 9999, then a Y of 80 to 99 to the last row.
int cellOfLocation(std::int32_t typed) {
  int v = static_cast<int>(std::clamp<std::int32_t>(typed, 0, 9999));
  int x = v / 100;
  int y = std::min(v % 100, L::kMapHeight - 1);
  return L::kMapWidth * y + x;
}

}  // namespace

void editMap(Hardware hw) {
  Console con(hw);
  con.cls();
  con.setColour(14);
  con.printAt(0, 0, "Varnock Map Editor");
  con.printAt(2, 0, "Enter map to edit including .MAP extension");
  con.locate(3, 0);
  std::string path = con.textEntry();
  // The map is held, as the scenario is, while it is being edited.
  filelock::Hold hold;
  const filelock::Status held = hold.take(path);
  if (held == filelock::Status::kEditor || held == filelock::Status::kBusy) {
    con.printAt(5, 0, "This map is open in another editor - press any key.");
    con.anyKey();
    return;
  }

  FileHandle file;
  file.open(path);
  EditorContext ctx{con, file, std::string(59, ' ')};
  // A map that could not be opened shows cell (0, 0) whatever is pressed.
  int cell = 0;
  auto move = [&](int to) {
    if (file.isOpen()) cell = to < 0 || to > kLastCell ? 0 : to;
  };
  for (;;) {
    drawCellScreen(ctx, cell);
    char key = con.menuKey("qxzytsa");
    if (key == 'q') break;
    switch (key) {
      case 'x':
        move(cell + 1);
        break;
      case 'z':
        move(cell - 1);
        break;
      case 'y':
        move(cell + L::kMapWidth);
        break;
      case 't':
        move(cell - L::kMapWidth);
        break;
      case 's':
        con.printAt(22, 0, "Enter map location in format xxyy (including zeros)");
        con.locate(23, 0);
        move(cellOfLocation(con.longValueEntry()));
        break;
      case 'a':
        editField(ctx, kTerrainField, cell);
        break;
    }
  }
  file.close();
}

}  // namespace morlit
