#include "shell/shell.h"

#include <string>

#include "editors/editors.h"
#include "editors/main_unit.h"
#include "scenario/file_lock.h"
#include "shell/file_check.h"

namespace morlit {

namespace {

constexpr std::string_view kMenu[] = {
    "(a)  Ship Class", "(b)  Ships",
    "(c)  Weapons",    "(d)  Task Force",
    "(e)  Aircraft",   "(f)  Air Units",
    "(g)  Bases",      "(h)  Scenario Date",
    "(i)  Map Data",   "(j)  Choose another file",
    "(q)  Quit",
};

constexpr std::string_view kMenuKeys = "qabcdefghij";

// The file prompt, until a name passes the check. Returns false for "q".
bool chooseFile(MainUnit& u) {
  for (;;) {
    u.scenario.close();
    u.con.setColour(15);
    u.con.printAt(21, 0, "Choose File to edit (or q to quit):");
    u.con.locate(22, 0);
    std::string name = u.con.textEntry();
    if (name == "q") return false;
    const bool exists = scenarioFileExists(name);
    // The editor holds the file it opens until "j" or "q": one writer at a
    // time.
    const filelock::Status held = exists ? u.hold.take(name) : filelock::Status::kNoFile;
    if (exists && (held == filelock::Status::kTaken || held == filelock::Status::kNoFile)) {
      u.path = name;
      return true;
    }
    u.con.printAt(18, 0, name);
    u.con.printAt(19, 0,
                  exists ? "This file is open in another editor - please try again."
                         : "This is an invalid file - please try again.");
  }
}

// The main menu, from each arrival until "j" (true) or "q" (false).
bool mainMenu(MainUnit& u) {
  for (;;) {
    u.con.cls();
    u.scenario.open(u.path);
    u.blank.assign(53, ' ');
    u.con.printAt(0, 0, "Varnock Editor");
    u.con.printAt(2, 0, "Select Editing Option");
    for (int i = 0; i < static_cast<int>(std::size(kMenu)); ++i) u.con.printAt(3 + i, 0, kMenu[i]);
    const char key = u.con.menuKey(kMenuKeys);
    if (key == 'q' || key == 'j') {
      u.hold.let();
      return key == 'j';
    }
    switch (key) {
      case 'a':
        editShipClass(u);
        break;
      case 'b':
        editShip(u);
        break;
      case 'c':
        editWeapon(u.hw, u.path);
        break;
      case 'd':
        editTaskForce(u.hw, u.path);
        break;
      case 'e':
        editAircraft(u.hw, u.path);
        break;
      case 'f':
        editAirUnit(u.hw, u.path);
        break;
      case 'g':
        editBase(u.hw, u.path);
        break;
      case 'h':
        editDate(u);
        break;
      case 'i':
        editMap(u.hw);
        break;
    }
  }
}

}  // namespace

int runShell(Hardware hw, const std::string& scenario) {
  MainUnit u(hw);
  u.con.cls();
  u.con.setColour(14);
  u.con.printAt(3, 0, "MORLIT: TRELLIQ VARNOCK SCENARIO EDITOR");
  u.con.printAt(4, 0, "Version 1.0");
  u.con.printAt(5, 0, "by Ardmoth");
  u.con.printAt(6, 0, "Contact: morlit-editor@example.org");
  // A file named on the command line stands for the first answer at the
  // prompt, in the colour the prompt leaves.
  bool chosen = !scenario.empty();
  u.path = scenario;
  // The command line took the editor's hold on it already.
  if (chosen) u.hold.own(scenario);
  if (chosen) u.con.setColour(15);
  while ((chosen || chooseFile(u)) && mainMenu(u)) chosen = false;
  u.scenario.close();
  u.con.cls();
  u.con.printAt(0, 0, "Thanks for using MORLIT editor!");
  return 1;
}

}  // namespace morlit
