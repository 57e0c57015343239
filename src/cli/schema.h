#pragma once

#include <nlohmann/json.hpp>

#include "cli/command.h"

// `morlit schema`: the JSON Schema of the document export writes and import
// reads, made from the scenario's schema so the two cannot drift apart, and
// of the one forces writes.
namespace morlit::cli {

// Draft 2020-12: every region with its record numbers, every field with the
// values its file slot can hold, the date, the map, and nothing else.
nlohmann::ordered_json jsonSchema();

// The document `morlit forces --format json` writes: every member always
// there, each side's under $defs.
nlohmann::ordered_json forcesSchema();

// DOCUMENT "scenario" or "forces".
int runSchema(std::string_view document, Streams io);

}  // namespace morlit::cli
