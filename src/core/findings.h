#pragma once

#include <optional>
#include <string>
#include <vector>

#include "scenario/image.h"

// The cross-references of a scenario: what `morlit check` and the page find
// wrong, one finding a record's field.
namespace morlit::core {

struct Finding {
  bool error = false;               // else a warning
  std::string region;               // a schema region key, or "file"
  std::optional<int> number;        // the record; none for the file
  std::optional<std::string> name;  // the record's name as UTF-8; none without a name field
  std::string field;                // a schema field key, or "length"
  long value = 0;
  std::string message;
};

// What is wrong in the records in use of `img`, in schema order: regions,
// records by number, fields. Nothing about the file's length.
std::vector<Finding> checkScenario(const Image& img);
// The file-length finding of a scenario or a map file, if any.
std::optional<Finding> checkScenarioLength(std::size_t length);
std::optional<Finding> checkMapLength(std::size_t length);

// "error: ships 12 \"Hood\": class 0 names no ship class"
std::string findingText(const Finding& f);
// The same after "FILE: ", as `morlit check` prints it.
std::string findingLine(const std::string& file, const Finding& f);

// The count under the findings: "1 error, 2 warnings".
std::string countLine(int errors, int warnings);

}  // namespace morlit::core
