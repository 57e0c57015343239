/*
 * Builds a JSON Schema out of the tables that describe the scenario file, and prints it.
 * jsonSchema walks the regions, regionSchema the fields of each, and fieldSchema turns one field
 * into a type with its bounds, so a region added to the table appears here without a change. The
 * JSON type is the ordered one: members print in the order they are assigned.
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
  // Both kinds carry the description; the rest depends on the kind, with a length limit for a name
  // and a range for a number.
  Json j;
  j["description"] = f.doc;
  if (f.kind == Kind::kName) {
    j["type"] = "string";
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
  j["additionalProperties"] = false;
  return j;
}

Json regionSchema(const RegionDef& r) {
  Json fields = Json::object();
  // A numbered region becomes an array of records, each naming its own number between first and
  // last; any other region is a single object.
  if (r.numbered)
    fields["number"] = {{"description", "record number"},
                        {"type", "integer"},
                        {"minimum", r.first},
                        {"maximum", r.last}};
  for (const FieldDef& f : r.fields) fields[f.key] = fieldSchema(f);
  if (!r.numbered) return objectOf(r.doc, std::move(fields));
  Json record = objectOf("a record: its number and any of its fields", std::move(fields));
  // Fields may be left out, but without its number a record could not be matched to a place. The
  // braces make a one-element array, as the keyword demands.
  record["required"] = {"number"};
  Json j;
  j["description"] = r.doc;
  j["type"] = "array";
  j["items"] = std::move(record);
  return j;
}

Json mapSchema() {
  Json row;
  row["type"] = "array";
  // Only an upper bound, so a shorter row is valid too.
  row["maxItems"] = layout::kMapWidth;
  row["items"] = fieldSchema(schema::kMapTerrain);
  Json rows;
  rows["description"] = "rows of cells, Y = 0 first, each X = 0 first";
  rows["type"] = "array";
  rows["maxItems"] = layout::kMapHeight;
  rows["items"] = std::move(row);
  Json members;
  // The size is fixed: the member may be absent, but if present it must equal this value.
  members["width"] = {{"description", "cells in a row"}, {"const", layout::kMapWidth}};
  members["height"] = {{"description", "rows"}, {"const", layout::kMapHeight}};
  members["rows"] = std::move(rows);
  return objectOf("the map file's terrain codes", std::move(members));
}

}  // namespace

Json jsonSchema() {
  Json properties = Json::object();
  properties["$schema"] = {{"description", "this schema, for editors; import ignores it"},
                           {"type", "string"}};
  properties["format"] = {{"description", "what the document is"}, {"const", "morlit-scenario"}};
  properties["version"] = {{"description", "the version of its shape"}, {"const", 1}};
  for (const RegionDef& r : schema::kRegions) properties[r.key] = regionSchema(r);
  properties["map"] = mapSchema();
  Json doc;
  doc["$schema"] = "https://json-schema.org/draft/2020-12/schema";
  doc["title"] = "MORLIT scenario";
  // update merges the members into doc behind "$schema" and "title", so those two stay at the top
  // of the output.
  doc.update(objectOf(
      "a scenario's fields as morlit export writes them and morlit import reads them; any part "
      "of them will do",
      std::move(properties)));
  return doc;
}

int runSchema(Streams io) {
  // An indent of 2 spreads the document over lines.
  io.out << jsonSchema().dump(2) << '\n';
  return kOk;
}

void addSchema(CLI::App& app, Streams io, int& status) {
  CLI::App* cmd = app.add_subcommand(
      "schema", "Print the JSON Schema of the documents export writes and import reads");
  cmd->footer(
      "Point an editor at it to check and complete a document's keys: a \"$schema\" member\n"
      "in the document, or the editor's mapping of *.morlit.json files to the schema.");
  cmd->callback([io, &status] { status = runSchema(io); });
}

}  // namespace morlit::cli
