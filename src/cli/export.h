#pragma once

#include <ostream>
#include <string>

#include "cli/command.h"
#include "scenario/image.h"
#include "scenario/schema.h"

// `morlit export`: a scenario (and its map) as JSON, CSV or text, each field
// as the file stores it.
namespace morlit::cli {

struct ExportOptions {
  std::string scenario;
  std::string map;              // empty: no map
  std::string format = "json";  // json, csv or text
  std::string region;           // empty: every region
  bool all = false;             // blank records too
  std::string output;           // empty or "-": standard output; a folder for CSV of every region
};

int runExport(const ExportOptions& options, Streams io);

// The JSON document of a scenario, as export writes it: every region, or
// only `region`, and the map when `map` is given and `region` is not.
void writeExportJson(std::ostream& out, const Image& scenario, const Image* map,
                     const schema::RegionDef* region, bool all);

}  // namespace morlit::cli
