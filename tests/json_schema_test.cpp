// `morlit schema`: the JSON Schema made from the scenario's schema, checked
// here member by member for one region, the date and the map, and that of
// the forces document; the CLI script runs a real validator on exports and
// forces against them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/schema.h"
#include "cli_support.h"

namespace morlit {
namespace {

using Json = nlohmann::ordered_json;

// Runs the command afresh on each call and parses what it printed. The two EXPECTs record a
// failure without stopping, so the parse still runs; output that isn't JSON makes it throw, which
// fails the calling test.
Json printedSchema() {
  const auto run = test::runCli({"schema"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  return Json::parse(run.out);
}

// Names come back in the order they were printed, because Json is ordered_json; the sorted
// nlohmann::json would hide a change of order from every comparison that uses this.
std::vector<std::string> keys(const Json& object) {
  std::vector<std::string> out;
  for (auto it = object.begin(); it != object.end(); ++it) out.push_back(it.key());
  return out;
}

TEST(JsonSchema, TheDocumentsMembersInExportsOrderAndNoOthers) {
  const Json s = printedSchema();
  EXPECT_EQ(s["$schema"], "https://json-schema.org/draft/2020-12/schema");
  EXPECT_EQ(s["type"], "object");
  // Together with the absent "required", this lets a document leave out whole regions, even all of
  // them, but not add a member of its own.
  EXPECT_EQ(s["additionalProperties"], false);
  // Asked with contains, since [] on a const Json needs the key to be there.
  EXPECT_FALSE(s.contains("required"));
  EXPECT_EQ(
      keys(s["properties"]),
      (std::vector<std::string>{"$schema", "format", "version", "date", "ship_classes", "weapons",
                                "aircraft", "ships", "task_forces", "bases", "air_units", "map"}));
  EXPECT_EQ(s["properties"]["format"]["const"], "morlit-scenario");
  EXPECT_EQ(s["properties"]["version"]["const"], 1);
  // Has to be listed as a property, or additionalProperties false would refuse a document that
  // names its schema.
  EXPECT_EQ(s["properties"]["$schema"]["type"], "string");
}

// A region's records: the number in its range and required; a byte 0..255, a
// word -32768..32767 and a name of at most its slot; the field descriptions.
TEST(JsonSchema, ARegionsRecordsWithEachFieldsTypeAndRange) {
  const Json bases = printedSchema()["properties"]["bases"];
  // Equality of ordered_json counts the order of members too, so moving "type" before
  // "description" in the output fails here. Only "number" is required: {"number": 3, "fuel": 100}
  // is a valid record, while number 0 or 50 is not.
  EXPECT_EQ(bases, Json::parse(R"({"description": "land bases", "type": "array", "items": {
    "description": "a record: its number and any of its fields", "type": "object",
    "properties": {
      "number": {"description": "record number", "type": "integer", "minimum": 1, "maximum": 49},
      "name": {"description": "base name", "type": "string", "maxLength": 15},
      "owner": {"description": "owner: 0 Axis, 1 Allied, 10 and 11 inactive", "type": "integer",
                "minimum": 0, "maximum": 255},
      "capacity": {"description": "capacity", "type": "integer", "minimum": 0, "maximum": 255},
      "fuel": {"description": "fuel", "type": "integer", "minimum": -32768, "maximum": 32767},
      "x": {"description": "map position X", "type": "integer", "minimum": 0, "maximum": 255},
      "y": {"description": "map position Y", "type": "integer", "minimum": 0, "maximum": 255},
      "damage": {"description": "damage", "type": "integer", "minimum": 0, "maximum": 255}},
    "additionalProperties": false, "required": ["number"]}})"));
}

TEST(JsonSchema, NamesHoldTheirSlotWhateverTheEntryKeeps) {
  const Json p = printedSchema()["properties"];
  struct Case {
    const char* region;
    int slot;
  } cases[] = {{"ship_classes", 13}, {"weapons", 15}, {"aircraft", 14},
               {"ships", 15},        {"bases", 15},   {"air_units", 15}};
  // One EXPECT serves six regions, so the region's key is streamed to tell which one failed.
  for (const Case& c : cases)
    EXPECT_EQ(p[c.region]["items"]["properties"]["name"]["maxLength"], c.slot) << c.region;
}

TEST(JsonSchema, TheDateIsOneObjectAndTheMapAsExportWritesIt) {
  const Json p = printedSchema()["properties"];
  EXPECT_EQ(p["date"]["type"], "object");
  EXPECT_EQ(p["date"]["additionalProperties"], false);
  EXPECT_EQ(keys(p["date"]["properties"]),
            (std::vector<std::string>{"minute", "hour", "day", "month", "year"}));
  // The limits are those of a byte, not of two digits: 42 passes and 1942 does not.
  EXPECT_EQ(p["date"]["properties"]["year"],
            Json::parse(R"({"description": "year, its last two digits", "type": "integer",
                            "minimum": 0, "maximum": 255})"));
  // Width and height are fixed, but rows have only upper limits and nothing is required, so fewer
  // or shorter rows are valid; an 81st row or a 101st cell is not.
  EXPECT_EQ(p["map"], Json::parse(R"({"description": "the map file's terrain codes",
    "type": "object", "properties": {
      "width": {"description": "cells in a row", "const": 100},
      "height": {"description": "rows", "const": 80},
      "rows": {"description": "rows of cells, Y = 0 first, each X = 0 first", "type": "array",
               "maxItems": 80, "items": {"type": "array", "maxItems": 100, "items": {
                 "description": "terrain code", "type": "integer", "minimum": 0, "maximum": 255}}}},
    "additionalProperties": false})"));
}

// `morlit schema forces`: the document forces writes, every member there and
// in its order, a side's shape once under $defs; the scenario's stays the
// default.
TEST(JsonSchema, TheForcesDocumentWithEveryMemberInItsOrder) {
  const auto run = test::runCli({"schema", "forces"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const Json s = Json::parse(run.out);
  using Keys = std::vector<std::string>;
  EXPECT_EQ(s["title"], "MORLIT forces");
  EXPECT_EQ(keys(s["properties"]), (Keys{"format", "version", "sides", "by_month"}));
  // Compared as an array, so the order counts. Unlike a scenario, a forces document must carry all
  // its members.
  EXPECT_EQ(s["required"], Json::parse(R"(["format", "version", "sides", "by_month"])"));
  EXPECT_EQ(s["additionalProperties"], false);
  EXPECT_EQ(s["properties"]["format"]["const"], "morlit-forces");
  EXPECT_EQ(keys(s["properties"]["sides"]["properties"]), (Keys{"Axis", "Allied", "none"}));
  EXPECT_EQ(s["properties"]["sides"]["properties"]["none"]["$ref"], "#/$defs/side");
  const Json side = s["$defs"]["side"];
  EXPECT_EQ(keys(side["properties"]),
            (Keys{"ships", "arrivals", "aircraft", "carriers", "bases", "task_forces"}));
  // Json turns the vector of names into an array of strings. A property added to a side without
  // being made required, or listed there in another place, fails here.
  EXPECT_EQ(side["required"], Json(keys(side["properties"])));
  EXPECT_EQ(keys(side["properties"]["carriers"]["items"]["properties"]),
            (Keys{"ship", "name", "class", "capacity", "aircraft"}));
  EXPECT_EQ(side["properties"]["carriers"]["items"]["properties"]["name"]["maxLength"], 15);
  EXPECT_EQ(keys(s["properties"]["by_month"]["items"]["properties"]),
            (Keys{"available", "month", "Axis", "Allied", "none"}));

  // The printed texts are compared, not the parsed documents, so even spacing must match.
  EXPECT_EQ(test::runCli({"schema", "scenario"}).out, test::runCli({"schema"}).out);
  const auto wrong = test::runCli({"schema", "fleet"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.out, "");
  // The 48 characters are exactly the message up to the closing brace; whatever follows it is left
  // open. A shorter message fails the comparison, as substr from 0 does not throw.
  EXPECT_EQ(wrong.err.substr(0, 48), "morlit: DOCUMENT: fleet not in {scenario,forces}");
}

}  // namespace
}  // namespace morlit
