/*
 * Builds two JSON Schema documents in memory and prints the one asked for on the command line. The
 * scenario schema comes from looping over the region and field tables, so a field added there
 * appears here without a change. The forces schema is spelled out by hand and has to be kept in
 * step with what the forces command writes. Small helpers build values, then objects and lists,
 * and move them into the enclosing node. Members keep their insertion order, so the order of
 * statements decides the order of the printed keys.
 */
#include "cli/schema.h"

#include "scenario/layout.h"
#include "scenario/schema.h"

namespace morlit::cli {

namespace {

using Json = nlohmann::ordered_json;
using schema::FieldDef;
using schema::Kind;
using schema::RegionDef;

// A value as import takes it: any number its slot holds (a byte 0..255, a
// word -32768..32767), or a name of at most its slot's width in glyphs, one
// byte each.
Json fieldSchema(const FieldDef& f) {
  Json j;
  j["description"] = f.doc;
  if (f.kind == Kind::kName) {
    j["type"] = "string";
    // JSON Schema counts characters here, not UTF-8 bytes, which suits a slot of one byte per
    // glyph: at width 10, ten accented letters pass although their UTF-8 text is longer.
    j["maxLength"] = f.width;
  } else {
    j["type"] = "integer";
    j["minimum"] = f.minValue();
    j["maximum"] = f.maxValue();
  }
  return j;
}

// An object of these members alone, none of them required.
Json objectOf(std::string_view description, Json properties) {
  Json j;
  j["description"] = description;
  j["type"] = "object";
  j["properties"] = std::move(properties);
  // Makes a validator report a misspelled key. It also means that a new member is refused until it
  // is listed in properties.
  j["additionalProperties"] = false;
  return j;
}

// A numbered region becomes an array of records, an unnumbered one a single object that holds the
// fields directly.
Json regionSchema(const RegionDef& r) {
  // An object from the start, not null, so that properties stays valid even for a region without
  // fields.
  Json fields = Json::object();
  if (r.numbered)
    fields["number"] = {{"description", "record number"},
                        {"type", "integer"},
                        {"minimum", r.first},
                        {"maximum", r.last}};
  // A numbered region must have no field keyed "number": it would overwrite the member set above.
  for (const FieldDef& f : r.fields) fields[f.key] = fieldSchema(f);
  if (!r.numbered) return objectOf(r.doc, std::move(fields));
  Json record = objectOf("a record: its number and any of its fields", std::move(fields));
  // A single string in braces makes a one-element array, the form "required" takes. Without its
  // number a record could not be told from the others.
  record["required"] = {"number"};
  Json j;
  j["description"] = r.doc;
  j["type"] = "array";
  j["items"] = std::move(record);
  return j;
}

// Rows and cells have upper limits alone, so a partial map validates: two rows of five cells pass,
// a row of kMapWidth + 1 cells does not. The width and height, where given, must still be the full
// ones.
Json mapSchema() {
  Json row;
  row["type"] = "array";
  row["maxItems"] = layout::kMapWidth;
  row["items"] = fieldSchema(schema::kMapTerrain);
  Json rows;
  rows["description"] = "rows of cells, Y = 0 first, each X = 0 first";
  rows["type"] = "array";
  rows["maxItems"] = layout::kMapHeight;
  rows["items"] = std::move(row);
  Json members;
  members["width"] = {{"description", "cells in a row"}, {"const", layout::kMapWidth}};
  members["height"] = {{"description", "rows"}, {"const", layout::kMapHeight}};
  members["rows"] = std::move(rows);
  return objectOf("the map file's terrain codes", std::move(members));
}

}  // namespace

Json jsonSchema() {
  Json properties = Json::object();
  // Has to be listed because the document object is closed; otherwise naming the schema in a
  // document would make it invalid.
  properties["$schema"] = {{"description", "this schema, for editors; import ignores it"},
                           {"type", "string"}};
  properties["format"] = {{"description", "what the document is"}, {"const", "morlit-scenario"}};
  properties["version"] = {{"description", "the version of its shape"}, {"const", 1}};
  for (const RegionDef& r : schema::kRegions) properties[r.key] = regionSchema(r);
  properties["map"] = mapSchema();
  Json doc;
  doc["$schema"] = "https://json-schema.org/draft/2020-12/schema";
  doc["title"] = "MORLIT scenario";
  // Merges the object's members in after $schema and title; a plain assignment would drop those
  // two.
  doc.update(objectOf(
      "a scenario's fields as morlit export writes them and morlit import reads them; any part "
      "of them will do",
      std::move(properties)));
  return doc;
}

namespace {

// A number of things: ships, aircraft, bases.
Json count(std::string_view description) {
  return {{"description", description}, {"type", "integer"}, {"minimum", 0}};
}
Json between(std::string_view description, int lo, int hi) {
  return {{"description", description}, {"type", "integer"}, {"minimum", lo}, {"maximum", hi}};
}
Json text(std::string_view description) {
  return {{"description", description}, {"type", "string"}};
}
Json month() {
  Json j = text("the month as the ship editor words it, 11/1942");
  // A pattern may match anywhere in a string unless anchored, hence ^ and $. It fixes the shape:
  // 1/1942 and 11/1942 match, 11/42 does not.
  j["pattern"] = "^[0-9]{1,2}/[0-9]{4}$";
  return j;
}
// An object of exactly these members: forces writes every one.
Json objectOfAll(std::string_view description, Json properties) {
  // The keys are gathered before properties is moved from, as its contents cannot be relied on
  // afterwards. Members "active" and "inactive" give required ["active", "inactive"].
  Json required = Json::array();
  for (auto it = properties.begin(); it != properties.end(); ++it) required.push_back(it.key());
  Json j = objectOf(description, std::move(properties));
  j["required"] = std::move(required);
  return j;
}
Json listOf(std::string_view description, Json item) {
  return {{"description", description}, {"type", "array"}, {"items", std::move(item)}};
}
// A schema field's values, with its own description.
Json valueOf(std::string_view region, std::string_view key, std::string_view description) {
  // Both names must exist in the scenario's schema, since the lookups are dereferenced without a
  // check. Renaming a region or field there means changing the callers here.
  Json j = fieldSchema(*schema::findRegion(region)->find(key));
  j["description"] = description;
  return j;
}

Json sideSchema() {
  // The members of by_type are keyed by ship type, so they are not listed: additionalProperties
  // holds the schema of their values instead of false, and an empty object is valid.
  Json ships =
      objectOfAll("the side's ships in use",
                  {{"in_use", count("ships in use")},
                   {"sunk", count("of them, those whose available is 222")},
                   {"at_start", count("of them, those available at 0")},
                   {"later", count("of them, those available later")},
                   {"by_type",
                    {{"description",
                      "ships in use and not sunk by their class's type: CV to SS in code order, "
                      "then any other code as its number; a ship whose class number names no "
                      "class counts as 0"},
                     {"type", "object"},
                     {"additionalProperties", count("ships of the type")}}}});
  // Starts at 1 because ships available at 0 are counted under at_start.
  Json arrival = objectOfAll("ships of the side first available in a month",
                             {{"available", between("the ships' available value", 1, 255)},
                              {"month", month()},
                              {"ships", count("ships in use of that available value")}});
  Json aircraftType = objectOfAll(
      "the side's air units of one aircraft type",
      {{"aircraft", between("aircraft type number, 0 and unused ones too", 0, 255)},
       {"name", valueOf("aircraft", "name", "the aircraft type's name, empty for none")},
       {"ready", count("ready aircraft")},
       {"damaged", count("damaged aircraft")}});
  Json aircraft =
      objectOfAll("the side's air units in use",
                  {{"ready", count("ready aircraft")},
                   {"damaged", count("damaged aircraft")},
                   {"by_type", listOf("by aircraft type number", std::move(aircraftType))}});
  Json carrier = objectOfAll(
      "a ship in use, not sunk, whose class is a CV, CVL or CVE",
      {{"ship", between("ship number", 1, layout::kShipCount)},
       {"name", valueOf("ships", "name", "ship name")},
       {"class", between("ship class number", 1, layout::kClassCount)},
       {"capacity", valueOf("ship_classes", "capacity", "aircraft capacity of the class")},
       {"aircraft", count("ready and damaged aircraft of the air units on board, of any side")}});
  Json taskForce =
      objectOfAll("a task force that ships in use name",
                  {{"number", between("task force number", 1, layout::kTaskForceCount)},
                   {"ships", count("ships in use in it")}});
  return objectOfAll(
      "a side's totals: Axis, Allied, or none for the records of no side",
      {{"ships", std::move(ships)},
       {"arrivals", listOf("by available value, ascending, sunk left out", std::move(arrival))},
       {"aircraft", std::move(aircraft)},
       {"carriers", listOf("by ship number", std::move(carrier))},
       {"bases", objectOfAll("the side's bases in use", {{"active", count("owner 0 or 1")},
                                                         {"inactive", count("owner 10 or 11")}})},
       {"task_forces", listOf("by number, under the side of the number", std::move(taskForce))}});
}

}  // namespace

Json forcesSchema() {
  Json sides = Json::object();
  // The double braces make an object of one pair; single ones would make an array of two strings.
  // The three sides share one definition.
  for (std::string_view side : {"Axis", "Allied", "none"}) sides[side] = {{"$ref", "#/$defs/side"}};
  // Here available may be 0, unlike in a side's arrivals, because the list includes month 0.
  Json entry = objectOfAll("ships in use and not sunk of each side available by then",
                           {{"available", between("the available value", 0, 255)},
                            {"month", month()},
                            {"Axis", count("Axis ships")},
                            {"Allied", count("Allied ships")},
                            {"none", count("ships of no side")}});
  Json properties;
  properties["format"] = {{"description", "what the document is"}, {"const", "morlit-forces"}};
  properties["version"] = {{"description", "the version of its shape"}, {"const", 1}};
  properties["sides"] = objectOfAll("each side's totals", std::move(sides));
  properties["by_month"] =
      listOf("month 0 and every month an Axis or Allied ship arrives, ascending", std::move(entry));
  Json doc;
  doc["$schema"] = "https://json-schema.org/draft/2020-12/schema";
  doc["title"] = "MORLIT forces";
  doc.update(objectOfAll("each side's totals as morlit forces writes them", std::move(properties)));
  // Must sit at the top level under this very key, as "#/$defs/side" is resolved from the
  // document's root.
  doc["$defs"] = {{"side", sideSchema()}};
  return doc;
}

// Any name but "forces" gives the scenario schema; addSchema's check keeps other names from
// getting this far.
int runSchema(std::string_view document, Streams io) {
  io.out << (document == "forces" ? forcesSchema() : jsonSchema()).dump(2) << '\n';
  return kOk;
}

void addSchema(CLI::App& app, Streams io, int& status) {
  // The callback runs during parsing, after this function has returned. Its copy of the pointer
  // keeps alive the string that the option writes into; a local string would be gone by then.
  auto document = std::make_shared<std::string>("scenario");
  CLI::App* cmd = app.add_subcommand(
      "schema", "Print the JSON Schema of the documents export writes and import reads");
  cmd->add_option("DOCUMENT", *document,
                  "scenario (the default): what export writes and import reads; forces: what "
                  "forces --format json writes")
      ->check(CLI::IsMember({"scenario", "forces"}));
  cmd->footer(
      "Point an editor at it to check and complete a document's keys: a \"$schema\" member\n"
      "in the document, or the editor's mapping of *.morlit.json files to the schema.");
  // The status is captured by reference, so the caller's variable has to outlive the parsing.
  cmd->callback([document, io, &status] { status = runSchema(*document, io); });
}

}  // namespace morlit::cli
