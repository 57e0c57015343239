// `morlit forces`: each counting rule shown by a small change to the small
// scenario, the JSON's shape, the text, CSV and SVG of one fixture byte for
// byte, the carriers the check finds overloaded, and the command's statuses.
// tests/cli/forces.sh holds the JSON to one computed from export's.

#include "core/forces.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <set>

#include "cli/forces.h"
#include "cli_support.h"
#include "core/findings.h"
#include "demo.h"
#include "scenario/in_use.h"
#include "small_scenario.h"
#include "support.h"

namespace morlit {
namespace {

using Json = nlohmann::json;
using test::set;

struct Edit {
  std::string_view region, field;
  int record;
  int value = 0;
  std::string_view name = {};  // for field "name"
};

void apply(Image& img, const std::vector<Edit>& edits) {
  for (const Edit& e : edits) {
    if (e.field == "name")
      img.setName(*schema::findRegion(e.region)->nameField(), e.record, e.name);
    else
      set(img, e.region, e.field, e.record, e.value);
  }
}

Json forcesOf(const Image& img) { return Json::parse(core::forcesJson(core::countForces(img))); }

std::string describe(const std::vector<Edit>& edits) {
  std::string out;
  for (const Edit& e : edits)
    out += std::string(e.region) + " " + std::to_string(e.record) + " " + std::string(e.field) +
           "=" + (e.field == "name" ? std::string(e.name) : std::to_string(e.value)) + "; ";
  return out.empty() ? "the small scenario" : out;
}

// The small scenario's ships: 1 Akagawa (Axis CV, task force 1, air unit 1
// "Wing" with 22 aircraft on board), 2 Brant (Allied DD, task force 51), 3
// Cobalt (Allied CV); air unit 2 "Group" (Allied, 10 ready) at a land base;
// bases North (Axis) and South (Allied). Every ship is there from the start.
struct Case {
  std::vector<Edit> edits;
  std::vector<std::pair<std::string, Json>> expected;  // JSON pointer, value
};

// clang-format off
const Case kCases[] = {
    {{}, {{"/sides/Axis/ships", Json::parse(R"({"in_use": 1, "sunk": 0, "at_start": 1, "later": 0, "by_type": {"CV": 1}})")},
          {"/sides/Allied/ships/by_type", Json::parse(R"({"CV": 1, "DD": 1})")},
          {"/sides/none/ships/in_use", 0},
          {"/sides/Axis/carriers", Json::parse(R"([{"ship": 1, "name": "Akagawa", "class": 1, "capacity": 30, "aircraft": 22}])")},
          {"/sides/Allied/carriers", Json::parse(R"([{"ship": 3, "name": "Cobalt", "class": 1, "capacity": 30, "aircraft": 0}])")},
          {"/sides/Axis/task_forces", Json::parse(R"([{"number": 1, "ships": 1}])")},
          {"/sides/Allied/task_forces", Json::parse(R"([{"number": 51, "ships": 1}])")},
          {"/by_month", Json::parse(R"([{"available": 0, "month": "1/1942", "Axis": 1, "Allied": 2, "none": 0}])")}}},
    // A ship's side is its nationality's: 1 and 2 Axis, 3 to 12 Allied.
    {{{"ships", "nationality", 2, 0}}, {{"/sides/none/ships/in_use", 1}, {"/sides/Allied/ships/in_use", 1}}},
    {{{"ships", "nationality", 2, 1}}, {{"/sides/Axis/ships/in_use", 2}, {"/sides/Allied/ships/in_use", 1}}},
    {{{"ships", "nationality", 2, 2}}, {{"/sides/Axis/ships/in_use", 2}}},
    {{{"ships", "nationality", 2, 3}}, {{"/sides/Allied/ships/in_use", 2}, {"/sides/none/ships/in_use", 0}}},
    {{{"ships", "nationality", 1, 12}}, {{"/sides/Allied/ships/in_use", 3}, {"/sides/Axis/ships/in_use", 0}}},
    {{{"ships", "nationality", 2, 13}}, {{"/sides/none/ships/in_use", 1}, {"/sides/none/ships/by_type", {{"DD", 1}}}}},
    {{{"ships", "nationality", 2, 255}}, {{"/sides/none/ships/in_use", 1}, {"/by_month/0/none", 1}}},
    // So is an air unit's.
    {{{"air_units", "nationality", 2, 0}}, {{"/sides/none/aircraft/ready", 10}, {"/sides/Allied/aircraft/ready", 0}}},
    {{{"air_units", "nationality", 2, 1}}, {{"/sides/Axis/aircraft/ready", 30}, {"/sides/Axis/aircraft/damaged", 2}}},
    {{{"air_units", "nationality", 1, 3}}, {{"/sides/Allied/aircraft/ready", 30}, {"/sides/Allied/aircraft/damaged", 2}}},
    {{{"air_units", "nationality", 2, 13}}, {{"/sides/none/aircraft/by_type", Json::parse(R"([{"aircraft": 1, "name": "Fighter", "ready": 10, "damaged": 0}])")}}},
    // A task force's side is its number's, whatever its ships' nationality;
    // the byte 50 + t names task force t, and only 1 to 99 are task forces.
    {{{"ships", "task_force", 1, 101}}, {{"/sides/Axis/task_forces", Json::array()}, {"/sides/Allied/task_forces", Json::parse(R"([{"number": 51, "ships": 2}])")}}},
    {{{"ships", "task_force", 3, 51}}, {{"/sides/Axis/task_forces", Json::parse(R"([{"number": 1, "ships": 2}])")}}},
    {{{"ships", "task_force", 3, 99}}, {{"/sides/Axis/task_forces", Json::parse(R"([{"number": 1, "ships": 1}, {"number": 49, "ships": 1}])")}}},
    {{{"ships", "task_force", 3, 100}}, {{"/sides/none/task_forces", Json::parse(R"([{"number": 50, "ships": 1}])")}}},
    {{{"ships", "task_force", 3, 149}}, {{"/sides/Allied/task_forces", Json::parse(R"([{"number": 51, "ships": 1}, {"number": 99, "ships": 1}])")}}},
    {{{"ships", "task_force", 3, 150}, {"ships", "task_force", 2, 50}},
     {{"/sides/Allied/task_forces", Json::array()}, {"/sides/none/task_forces", Json::array()}}},
    // A base's side is its owner's: 0 and 10 Axis, 1 and 11 Allied; 10 and 11 inactive.
    {{{"bases", "owner", 2, 0}}, {{"/sides/Axis/bases", {{"active", 2}, {"inactive", 0}}}, {"/sides/Allied/bases", {{"active", 0}, {"inactive", 0}}}}},
    {{{"bases", "owner", 2, 10}}, {{"/sides/Axis/bases", {{"active", 1}, {"inactive", 1}}}}},
    {{{"bases", "owner", 1, 11}}, {{"/sides/Allied/bases", {{"active", 1}, {"inactive", 1}}}, {"/sides/Axis/bases", {{"active", 0}, {"inactive", 0}}}}},
    {{{"bases", "owner", 2, 2}}, {{"/sides/Allied/bases", {{"active", 0}, {"inactive", 0}}}, {"/sides/none/bases", {{"active", 0}, {"inactive", 0}}}}},
    // A record is in use when any of its bytes is not 0, its name or not.
    {{{"ships", "fuel", 9, 5}}, {{"/sides/none/ships", Json::parse(R"({"in_use": 1, "sunk": 0, "at_start": 1, "later": 0, "by_type": {"0": 1}})")}}},
    {{{"ships", "name", 9, 0, "Ghost"}}, {{"/sides/none/ships/in_use", 1}}},
    {{{"ships", "fuel", 9, 0}, {"air_units", "ready", 9, 0}, {"bases", "x", 9, 0}}, {{"/sides/none/ships/in_use", 0}, {"/sides/none/aircraft/by_type", Json::array()}, {"/sides/Axis/bases/active", 1}}},
    {{{"air_units", "damaged", 9, 4}}, {{"/sides/none/aircraft/by_type", Json::parse(R"([{"aircraft": 0, "name": "", "ready": 0, "damaged": 4}])")}}},
    // Owner 0 is the Axis: a base of nothing but a capacity is one.
    {{{"bases", "capacity", 9, 3}}, {{"/sides/Axis/bases/active", 2}}},
    // Sunk (222): in use and in its task force, of no type, arrival or carrier.
    {{{"ships", "available", 3, 222}},
     {{"/sides/Allied/ships", Json::parse(R"({"in_use": 2, "sunk": 1, "at_start": 1, "later": 0, "by_type": {"DD": 1}})")},
      {"/sides/Allied/carriers", Json::array()}, {"/sides/Allied/arrivals", Json::array()}, {"/by_month/0/Allied", 1}}},
    {{{"ships", "available", 2, 222}}, {{"/sides/Allied/task_forces", Json::parse(R"([{"number": 51, "ships": 1}])")}}},
    // Later arrivals, in order, with the month the ship editor shows.
    {{{"ships", "available", 2, 10}, {"ships", "available", 3, 5}},
     {{"/sides/Allied/ships/later", 2}, {"/sides/Allied/ships/at_start", 0},
      {"/sides/Allied/arrivals", Json::parse(R"([{"available": 5, "month": "6/1942", "ships": 1}, {"available": 10, "month": "11/1942", "ships": 1}])")},
      {"/by_month", Json::parse(R"([{"available": 0, "month": "1/1942", "Axis": 1, "Allied": 0, "none": 0},
                                    {"available": 5, "month": "6/1942", "Axis": 1, "Allied": 1, "none": 0},
                                    {"available": 10, "month": "11/1942", "Axis": 1, "Allied": 2, "none": 0}])")}}},
    {{{"ships", "available", 1, 250}}, {{"/sides/Axis/arrivals", Json::parse(R"([{"available": 250, "month": "11/1950", "ships": 1}])")}, {"/by_month/1/available", 250}}},
    // A month only ships of no side arrive in has no entry of its own.
    {{{"ships", "nationality", 2, 0}, {"ships", "available", 2, 5}},
     {{"/sides/none/arrivals", Json::parse(R"([{"available": 5, "month": "6/1942", "ships": 1}])")},
      {"/by_month", Json::parse(R"([{"available": 0, "month": "1/1942", "Axis": 1, "Allied": 1, "none": 0}])")}}},
    // A class type outside 1 to 19, and a class number that names no class, count under their number.
    {{{"ship_classes", "type", 2, 0}}, {{"/sides/Allied/ships/by_type", {{"CV", 1}, {"0", 1}}}}},
    {{{"ship_classes", "type", 2, 20}}, {{"/sides/Allied/ships/by_type", {{"CV", 1}, {"20", 1}}}}},
    {{{"ships", "class", 2, 0}}, {{"/sides/Allied/ships/by_type", {{"CV", 1}, {"0", 1}}}}},
    {{{"ships", "class", 2, 200}}, {{"/sides/Allied/ships/by_type", {{"CV", 1}, {"0", 1}}}}},
    {{{"ships", "class", 2, 5}, {"ship_classes", "type", 5, 19}}, {{"/sides/Allied/ships/by_type", {{"CV", 1}, {"SS", 1}}}}},
    // An air unit of type 0, of an unused type or of no type counts under its number.
    {{{"air_units", "aircraft", 2, 0}}, {{"/sides/Allied/aircraft/by_type", Json::parse(R"([{"aircraft": 0, "name": "", "ready": 10, "damaged": 0}])")}}},
    {{{"air_units", "aircraft", 2, 7}}, {{"/sides/Allied/aircraft/by_type", Json::parse(R"([{"aircraft": 7, "name": "", "ready": 10, "damaged": 0}])")}}},
    {{{"air_units", "aircraft", 2, 200}, {"air_units", "aircraft", 1, 3}, {"aircraft", "name", 3, 0, "Zeke"}},
     {{"/sides/Allied/aircraft/by_type", Json::parse(R"([{"aircraft": 200, "name": "", "ready": 10, "damaged": 0}])")},
      {"/sides/Axis/aircraft/by_type", Json::parse(R"([{"aircraft": 3, "name": "Zeke", "ready": 20, "damaged": 2}])")}}},
    // Over its capacity, with a unit of the other side on board.
    {{{"air_units", "base", 2, 101}}, {{"/sides/Axis/carriers/0/aircraft", 32}, {"/sides/Axis/carriers/0/capacity", 30}}},
    {{{"ship_classes", "type", 1, 2}}, {{"/sides/Axis/carriers/0/ship", 1}, {"/sides/Allied/carriers/0/ship", 3}}},
    {{{"ship_classes", "type", 1, 3}}, {{"/sides/Axis/carriers/0/ship", 1}, {"/sides/Allied/ships/by_type", {{"CVE", 1}, {"DD", 1}}}}},
    {{{"ship_classes", "type", 1, 4}}, {{"/sides/Axis/carriers", Json::array()}, {"/sides/Allied/carriers", Json::array()}}},
    // A carrier past the ships a base code can reach on board (101-149) still takes base 100 + its number.
    {{{"ships", "name", 60, 0, "Far"}, {"ships", "class", 60, 1}, {"ships", "nationality", 60, 12}, {"air_units", "base", 2, 160}},
     {{"/sides/Allied/carriers/1", Json::parse(R"({"ship": 60, "name": "Far", "class": 1, "capacity": 30, "aircraft": 10})")}}},
};
// clang-format on

TEST(Forces, EachRuleOnTheSmallScenario) {
  for (const Case& c : kCases) {
    Image img = test::smallScenario();
    apply(img, c.edits);
    SCOPED_TRACE(describe(c.edits));
    const Json doc = forcesOf(img);
    for (const auto& [pointer, value] : c.expected)
      EXPECT_EQ(doc.at(Json::json_pointer(pointer)), value) << pointer;
  }
}

// Keys in the documented order: types CV..SS by code, then other codes.
TEST(Forces, TheDocumentsKeysInTheirOrder) {
  Image img = test::smallScenario();
  apply(img, {{"ships", "class", 2, 9},
              {"ship_classes", "type", 9, 20},
              {"ships", "name", 4, 0, "Dart"},
              {"ships", "class", 4, 0},
              {"ships", "nationality", 4, 12},
              {"ships", "name", 5, 0, "Eel"},
              {"ships", "class", 5, 8},
              {"ship_classes", "type", 8, 19},
              {"ships", "nationality", 5, 12}});
  const auto doc = nlohmann::ordered_json::parse(core::forcesJson(core::countForces(img)));
  auto keys = [](const nlohmann::ordered_json& object) {
    std::vector<std::string> out;
    for (const auto& [key, value] : object.items()) out.push_back(key);
    return out;
  };
  using Keys = std::vector<std::string>;
  EXPECT_EQ(keys(doc), (Keys{"format", "version", "sides", "by_month"}));
  EXPECT_EQ(doc["format"], "morlit-forces");
  EXPECT_EQ(doc["version"], 1);
  EXPECT_EQ(keys(doc["sides"]), (Keys{"Axis", "Allied", "none"}));
  for (const auto& [side, value] : doc["sides"].items()) {
    SCOPED_TRACE(side);
    EXPECT_EQ(keys(value),
              (Keys{"ships", "arrivals", "aircraft", "carriers", "bases", "task_forces"}));
    EXPECT_EQ(keys(value["ships"]), (Keys{"in_use", "sunk", "at_start", "later", "by_type"}));
    EXPECT_EQ(keys(value["aircraft"]), (Keys{"ready", "damaged", "by_type"}));
    EXPECT_EQ(keys(value["bases"]), (Keys{"active", "inactive"}));
  }
  EXPECT_EQ(keys(doc["sides"]["Allied"]["ships"]["by_type"]), (Keys{"CV", "SS", "0", "20"}));
  EXPECT_EQ(keys(doc["sides"]["Axis"]["carriers"][0]),
            (Keys{"ship", "name", "class", "capacity", "aircraft"}));
  EXPECT_EQ(keys(doc["sides"]["Axis"]["aircraft"]["by_type"][0]),
            (Keys{"aircraft", "name", "ready", "damaged"}));
  EXPECT_EQ(keys(doc["by_month"][0]), (Keys{"available", "month", "Axis", "Allied", "none"}));
  // Empty lists and objects of a side with nothing.
  const std::string axisOfNothing = R"({
  "format": "morlit-forces",
  "version": 1,
  "sides": {
    "Axis": {
      "ships": {
        "in_use": 0,
        "sunk": 0,
        "at_start": 0,
        "later": 0,
        "by_type": {}
      },
      "arrivals": [],
      "aircraft": {
        "ready": 0,
        "damaged": 0,
        "by_type": []
      },
      "carriers": [],
      "bases": {
        "active": 0,
        "inactive": 0
      },
      "task_forces": []
    },
    "Allied": {)";
  EXPECT_EQ(core::forcesJson(core::countForces(Image{test::emptyScenario()}))
                .substr(0, axisOfNothing.size()),
            axisOfNothing);
}

// The small scenario with a little of everything: an Allied arrival, a ship
// of no side, a sunk Axis ship in task force 2, an Allied unit that puts
// Akagawa over its capacity, an inactive base, and a name past ASCII.
Image fixture() {
  Image img = test::smallScenario();
  apply(img, {{"ships", "available", 2, 3},
              {"ships", "name", 4, 0, "Drifter"},
              {"ships", "class", 4, 2},
              {"ships", "name", 5, 0, "Ember"},
              {"ships", "class", 5, 2},
              {"ships", "nationality", 5, 1},
              {"ships", "available", 5, 222},
              {"ships", "task_force", 5, 52},
              {"air_units", "name", 3, 0, "Extra"},
              {"air_units", "base", 3, 101},
              {"air_units", "ready", 3, 9},
              {"air_units", "nationality", 3, 12},
              {"bases", "name", 3, 0, "Old"},
              {"bases", "owner", 3, 10},
              // "Cobalt" with an e acute: cp437 0x82.
              {"ships", "name", 3, 0, "Cob\x82lt"}});
  return img;
}

TEST(Forces, TextForEightyColumns) {
  const std::string text = core::forcesText(core::countForces(fixture()));
  EXPECT_EQ(text, R"(Ships                      Axis   Allied     none
  in use                      2        2        1
  sunk                        1        0        0
  at start                    1        1        1
  later                       0        1        0
Not sunk, by type
  CV                          1        1
  DD                                   1        1

Arrivals                   Axis   Allied     none
    3 4/1942                           1

Aircraft                   Axis   Allied     none
  ready                      20       19        0
  damaged                     2        0        0
By type                           Axis          Allied            none
                         ready damaged   ready damaged   ready damaged
    0                                        9       0
    1 Fighter               20       2      10       0

Carriers              side    class capacity aircraft
    1 Akagawa         Axis        1       30       31  over
    3 Cobélt          Allied      1       30        0

Bases                      Axis   Allied     none
  active                      1        1        0
  inactive                    1        0        0

Task forces                Axis   Allied     none
    1                         1
    2                         1
   51                                  1

By month                   Axis   Allied     none
    0 1/1942                  1        1        1
    3 4/1942                  1        2        1
)");
  std::size_t start = 0, widest = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    widest = std::max(widest, end - start);
  EXPECT_LT(widest, 80u);
}

TEST(Forces, CsvATableASection) {
  EXPECT_EQ(cli::forcesCsv(core::countForces(fixture())),
            "ships\r\n"
            "side,in_use,sunk,at_start,later\r\n"
            "Axis,2,1,1,0\r\n"
            "Allied,2,0,1,1\r\n"
            "none,1,0,1,0\r\n"
            "\r\n"
            "ships.by_type\r\n"
            "side,type,ships\r\n"
            "Axis,CV,1\r\n"
            "Allied,CV,1\r\n"
            "Allied,DD,1\r\n"
            "none,DD,1\r\n"
            "\r\n"
            "arrivals\r\n"
            "side,available,month,ships\r\n"
            "Allied,3,4/1942,1\r\n"
            "\r\n"
            "aircraft\r\n"
            "side,ready,damaged\r\n"
            "Axis,20,2\r\n"
            "Allied,19,0\r\n"
            "none,0,0\r\n"
            "\r\n"
            "aircraft.by_type\r\n"
            "side,aircraft,name,ready,damaged\r\n"
            "Axis,1,Fighter,20,2\r\n"
            "Allied,0,,9,0\r\n"
            "Allied,1,Fighter,10,0\r\n"
            "\r\n"
            "carriers\r\n"
            "side,ship,name,class,capacity,aircraft\r\n"
            "Axis,1,Akagawa,1,30,31\r\n"
            "Allied,3,Cob\u00e9lt,1,30,0\r\n"
            "\r\n"
            "bases\r\n"
            "side,active,inactive\r\n"
            "Axis,1,1\r\n"
            "Allied,1,0\r\n"
            "none,0,0\r\n"
            "\r\n"
            "task_forces\r\n"
            "side,number,ships\r\n"
            "Axis,1,1\r\n"
            "Axis,2,1\r\n"
            "Allied,51,1\r\n"
            "\r\n"
            "by_month\r\n"
            "available,month,Axis,Allied,none\r\n"
            "0,1/1942,1,1,1\r\n"
            "3,4/1942,1,2,1\r\n");
}

std::string kept(const std::string& name) {
  std::ifstream in(std::string(MORLIT_EXPORTS_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), {}};
}

// The whole picture is kept, to be looked at; tests/cli/forces.sh parses
// pictures as XML.
TEST(Forces, SvgStepLinesInTheEditorsColours) {
  const std::string svg = core::forcesSvg(core::countForces(fixture()), "S & T.DAT");
  EXPECT_EQ(svg, kept("forces_small.svg"));
  EXPECT_NE(svg.find("<title id=\"title\">Ships by month: S &amp; T.DAT</title>"),
            std::string::npos);
  EXPECT_NE(svg.find("<g class=\"Axis\" stroke=\"#ff0000\">"), std::string::npos);
  EXPECT_NE(svg.find("<g class=\"Allied\" stroke=\"#5c5cff\">"), std::string::npos);
}

// The check's finding of more aircraft on a carrier than its class holds
// names the carriers the forces list as over, with the same numbers, where
// both look: ships 1..49 (base codes 101..149), named ships, classes and
// units (the check's records in use), not sunk (a sunk carrier is in no
// forces list, and the check still finds it).
Image randomScenario(std::uint32_t seed) {
  std::mt19937 rng(seed);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  Image img{test::emptyScenario()};
  const char* names[] = {"", "A", "Bb", "Ccc"};
  for (int c = 1; c <= 8; ++c) {
    apply(img, {{"ship_classes", "name", c, 0, names[pick(0, 3)]},
                {"ship_classes", "type", c, pick(0, 4)},
                {"ship_classes", "capacity", c, pick(0, 40)}});
  }
  for (int s = 1; s <= 60; ++s)
    apply(img, {{"ships", "name", s, 0, names[pick(0, 3)]},
                {"ships", "class", s, pick(0, 9)},
                {"ships", "nationality", s, pick(0, 13)},
                {"ships", "available", s, pick(0, 3) == 0 ? 222 : pick(0, 2)}});
  for (int u = 1; u <= 120; ++u)
    apply(img, {{"air_units", "name", u, 0, names[pick(0, 3)]},
                {"air_units", "base", u, pick(95, 165)},
                {"air_units", "ready", u, pick(0, 20)},
                {"air_units", "damaged", u, pick(0, 5)},
                {"air_units", "nationality", u, pick(0, 13)}});
  return img;
}

TEST(Forces, TheCarriersOverCapacityAreThoseTheCheckFinds) {
  std::vector<std::pair<std::string, Image>> images = {{"the demo", Image{demo::scenarioBytes()}},
                                                       {"the fixture", fixture()}};
  for (std::uint32_t seed = 1; seed <= 40; ++seed)
    images.emplace_back("seed " + std::to_string(seed), randomScenario(seed));
  const schema::RegionDef& ships = *schema::findRegion("ships");
  const schema::RegionDef& units = *schema::findRegion("air_units");
  int over = 0, within = 0;
  for (const auto& [label, img] : images) {
    SCOPED_TRACE(label);
    auto named = [&](std::string_view region, int n) {
      return inuse::named(img, *schema::findRegion(region), n);
    };
    auto bothLook = [&](int s) {
      const int c = img.value(*ships.find("class"), s);
      if (s > 49 || !named("ships", s) || c < 1 || c > 199 || !named("ship_classes", c))
        return false;
      for (int u = 1; u <= units.last; ++u)
        if (img.value(*units.find("base"), u) == 100 + s && !named("air_units", u)) return false;
      return true;
    };
    std::map<int, std::string> fromForces, fromCheck;
    const core::Forces forces = core::countForces(img);
    for (const core::SideForces& side : forces.sides)
      for (const core::Carrier& c : side.carriers) {
        if (!bothLook(c.ship)) continue;
        (c.over() ? over : within)++;
        if (c.over())
          fromForces[c.ship] = "puts " + std::to_string(c.aircraft) + " aircraft on \"" + c.name +
                               "\", its class holds " + std::to_string(c.capacity);
      }
    for (const core::Finding& f : core::checkScenario(img)) {
      const int s = static_cast<int>(f.value) - 100;
      if (f.region == "air_units" && f.field == "base" &&
          f.message.find(" aircraft on ") != std::string::npos &&
          img.value(*ships.find("available"), s) != 222 && bothLook(s))
        fromCheck[s] = f.message;
    }
    EXPECT_EQ(fromForces, fromCheck);
  }
  // Both kinds of carrier came up.
  EXPECT_GT(over, 20);
  EXPECT_GT(within, 20);
}

// --- The command ------------------------------------------------------------

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ForcesCommand, EachFormatToStandardOutputOrAFile) {
  test::ScratchFile file(fixture().bytes, "S.DAT");
  const core::Forces forces = core::countForces(fixture());
  struct Case {
    std::vector<std::string> format;
    std::string out;
  };
  const Case cases[] = {
      {{}, core::forcesText(forces)},
      {{"--format", "text"}, core::forcesText(forces)},
      {{"--format", "json"}, core::forcesJson(forces)},
      {{"--format", "csv"}, cli::forcesCsv(forces)},
      {{"--format", "svg"}, core::forcesSvg(forces, file.path())},
  };
  const std::string out = (file.dir() / "out").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format.empty() ? "no --format" : c.format.back());
    auto args = std::vector<std::string>{"forces", file.path()};
    args.insert(args.end(), c.format.begin(), c.format.end());
    auto run = test::runCli(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.out);
    args.insert(args.end(), {"-o", out});
    run = test::runCli(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(slurp(out), c.out);
  }
  EXPECT_EQ(file.bytes(), fixture().bytes);  // read, never written
  EXPECT_EQ(test::runCli({"forces", file.path(), "-o", "-"}).out, core::forcesText(forces));
}

// Statuses as the check's: 0 when counted, 2 when a file cannot be read or
// written or an option is wrong, with nothing on standard output. A file of
// another length is counted as export reads it, with export's warning.
TEST(ForcesCommand, StatusesAndTheLengthWarning) {
  auto cut = fixture().bytes;
  cut.resize(28000);  // the bases and air units read as 0
  test::ScratchFile shortFile(cut, "SHORT.DAT");
  auto grown = fixture().bytes;
  grown.resize(40000, 7);
  test::ScratchFile longFile(grown, "LONG.DAT");
  const std::string dir = shortFile.dir().string();
  const std::string missing = dir + "/NONE.DAT";
  const std::string kept = dir + "/kept.json";
  { std::ofstream(kept) << "kept"; }

  Image cutImage{cut};
  auto run = test::runCli({"forces", shortFile.path(), "--format", "json"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "warning: " + shortFile.path() +
                         ": length 28000 is below 39160; the rest reads as 0\n");
  EXPECT_EQ(run.out, core::forcesJson(core::countForces(cutImage)));
  EXPECT_EQ(Json::parse(run.out).at(Json::json_pointer("/sides/Axis/aircraft/ready")), 0);
  run = test::runCli({"forces", longFile.path(), "--format", "json"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "warning: " + longFile.path() +
                         ": length 40000 is above 39160; the bytes past 39160 are not exported\n");
  EXPECT_EQ(run.out, core::forcesJson(core::countForces(fixture())));

  struct Case {
    std::vector<std::string> args;
    std::string err;  // empty: any message
  } cases[] = {
      {{"forces", missing, "-o", kept}, "morlit: " + missing + ": No such file or directory\n"},
      {{"forces", dir, "-o", kept}, "morlit: " + dir + ": Is a directory\n"},
      {{"forces", "/dev/null"}, "morlit: /dev/null: not a regular file\n"},
      {{"forces", shortFile.path(), "-o", dir + "/no/such.json"},
       "warning: " + shortFile.path() + ": length 28000 is below 39160; the rest reads as 0\n" +
           "morlit: " + dir + "/no/such.json: No such file or directory\n"},
      {{"forces", longFile.path(), "--format", "xml", "-o", kept}, ""},
      {{"forces"}, ""},
      {{"forces", longFile.path(), longFile.path()}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : "no file");
    run = test::runCli(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    if (c.err.empty())
      EXPECT_NE(run.err, "");
    else
      EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(slurp(kept), "kept");
  }
  EXPECT_NE(
      test::runCli({"forces", "x", "--format", "xml"}).err.find("xml not in {text,json,csv,svg}"),
      std::string::npos);
}

}  // namespace
}  // namespace morlit
