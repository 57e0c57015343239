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

  name(img, "bases", 1, "North");
  set(img, "bases", "owner", 1, 0);
  set(img, "bases", "x", 1, 10);
  set(img, "bases", "y", 1, 10);
  name(img, "bases", 2, "South");
  set(img, "bases", "owner", 2, 1);
  set(img, "bases", "x", 2, 60);
  set(img, "bases", "y", 2, 60);

  struct Ship {
    const char* name;
    int cls, taskForceByte, nationality;
  };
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
  for (const TaskForce& t : {TaskForce{1, 1, 2, 1, 20, 20}, TaskForce{51, 2, 1, 2, 50, 50}}) {
    set(img, "task_forces", "home_base", t.number, t.home);
    set(img, "task_forces", "target_base", t.number, t.target);
    set(img, "task_forces", "mission", t.number, 1);
    set(img, "task_forces", "ships", t.number, 1);
    set(img, "task_forces", "flagship", t.number, t.flagship);
    set(img, "task_forces", "x", t.number, t.x);
    set(img, "task_forces", "y", t.number, t.y);
  }

  name(img, "air_units", 1, "Wing");
  set(img, "air_units", "aircraft", 1, 1);
  set(img, "air_units", "base", 1, 101);
  set(img, "air_units", "ready", 1, 20);
  set(img, "air_units", "damaged", 1, 2);
  set(img, "air_units", "nationality", 1, 2);
  name(img, "air_units", 2, "Group");
  set(img, "air_units", "aircraft", 2, 1);
  set(img, "air_units", "base", 2, 2);
  set(img, "air_units", "ready", 2, 10);
  set(img, "air_units", "nationality", 2, 12);
  return img;
}

}  // namespace morlit::test
