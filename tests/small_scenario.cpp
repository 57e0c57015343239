/*
 * Builds a small scenario image in memory for tests that then break one of its references. A
 * zeroed image gets its names through name() and its numbers through set(), both of which find
 * their place by schema keys and not by offsets. Records point at each other by number, so a
 * change to one table has to be matched in the tables that refer to it.
 */
#include "small_scenario.h"

namespace morlit::test {

namespace {
void name(Image& img, std::string_view region, int record, std::string_view text) {
  img.setName(*schema::findRegion(region)->nameField(), record, text);
}
}  // namespace

void set(Image& img, std::string_view region, std::string_view field, int record, int value) {
  img.setValue(*schema::findRegion(region)->find(field), record, value);
}

Image smallScenario() {
  Image img;
  // Sized before the first write; a field not set below stays 0.
  img.bytes.assign(layout::kScenarioSize, 0);
  name(img, "weapons", 1, "Gun");
  name(img, "ship_classes", 1, "Carrier");
  set(img, "ship_classes", "type", 1, 1);
  set(img, "ship_classes", "capacity", 1, 30);
  name(img, "ship_classes", 2, "Destroyer");
  set(img, "ship_classes", "type", 2, 10);
  for (int c : {1, 2}) {
    set(img, "ship_classes", "weapon_1", c, 1);
    set(img, "ship_classes", "weapon_1_qty", c, 4);
  }
  name(img, "aircraft", 1, "Fighter");

  struct Base {
    const char* name;
    int owner, x, y;
  };
  const Base bases[] = {{"North", 0, 10, 10}, {"South", 1, 60, 60}};
  for (int b = 1; b <= 2; ++b) {
    name(img, "bases", b, bases[b - 1].name);
    set(img, "bases", "owner", b, bases[b - 1].owner);
    set(img, "bases", "x", b, bases[b - 1].x);
    set(img, "bases", "y", b, bases[b - 1].y);
  }

  struct Ship {
    const char* name;
    int cls, taskForceByte, nationality;
  };
  // The task force byte is the force's number plus 50: 51 puts Akagawa in task force 1, 101 puts
  // Brant in 51, and 0 leaves Cobalt in port.
  const Ship ships[] = {{"Akagawa", 1, 51, 2}, {"Brant", 2, 101, 12}, {"Cobalt", 1, 0, 12}};
  for (int s = 1; s <= 3; ++s) {
    name(img, "ships", s, ships[s - 1].name);
    set(img, "ships", "class", s, ships[s - 1].cls);
    set(img, "ships", "task_force", s, ships[s - 1].taskForceByte);
    set(img, "ships", "nationality", s, ships[s - 1].nationality);
  }

  struct TaskForce {
    int number, home, target, flagship, x, y;
  };
  // A force's one ship is its flagship, so it must be the ship whose task force byte names that
  // force.
  for (const TaskForce& t : {TaskForce{1, 1, 2, 1, 20, 20}, TaskForce{51, 2, 1, 2, 50, 50}}) {
    set(img, "task_forces", "home_base", t.number, t.home);
    set(img, "task_forces", "target_base", t.number, t.target);
    set(img, "task_forces", "mission", t.number, 1);
    set(img, "task_forces", "ships", t.number, 1);
    set(img, "task_forces", "flagship", t.number, t.flagship);
    set(img, "task_forces", "x", t.number, t.x);
    set(img, "task_forces", "y", t.number, t.y);
  }

  struct AirUnit {
    const char* name;
    int base, ready, damaged, nationality;
  };
  // Base 101 means ship 1 (100 plus the ship's number), while 2 is base 2 itself.
  const AirUnit units[] = {{"Wing", 101, 20, 2, 2}, {"Group", 2, 10, 0, 12}};
  for (int u = 1; u <= 2; ++u) {
    name(img, "air_units", u, units[u - 1].name);
    set(img, "air_units", "aircraft", u, 1);
    set(img, "air_units", "base", u, units[u - 1].base);
    set(img, "air_units", "ready", u, units[u - 1].ready);
    set(img, "air_units", "damaged", u, units[u - 1].damaged);
    set(img, "air_units", "nationality", u, units[u - 1].nationality);
  }
  return img;
}

}  // namespace morlit::test
