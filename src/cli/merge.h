#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/command.h"
#include "core/changes.h"
#include "scenario/image.h"

// `morlit merge`: a three-way merge of scenarios, or of maps, field by field,
// as git merges lines of text. What one side changed from the base is taken,
// what both changed alike is taken once, and a field the two changed
// differently is a conflict that keeps ours' value. Bytes no field holds
// merge byte by byte under the same rule, and the length as a field.
namespace morlit::cli {

// Which side settles every conflict; kNone leaves them to be reported.
enum class Favour { kNone, kOurs, kTheirs };

struct Conflict {
  // The field or cell from base to ours as diff has it (ours' record name);
  // for the bytes no field holds, their count, first and last offsets; for
  // the length, base's and ours'.
  Change change;
  long long theirsValue = 0;  // a number, or the length
  std::string theirsName;     // a name field's bytes
};

struct Merged {
  Image result;
  std::vector<Conflict> conflicts;  // in diff's order; none under a favour
};

Merged mergeScenarios(const Image& base, const Image& ours, const Image& theirs,
                      Favour favour = Favour::kNone);
Merged mergeMaps(const Image& base, const Image& ours, const Image& theirs,
                 Favour favour = Favour::kNone);

// One conflict as a line, without its newline:
//   CONFLICT ships 12 "Hood": damage: base 0, ours 30, theirs 40
//   CONFLICT date: year: base 41, ours 42, theirs 43
//   CONFLICT map 12,34: base 3, ours 7, theirs 9
//   CONFLICT unowned: 3 bytes between offsets 39160 and 39162
//   CONFLICT length: base 39160, ours 39170, theirs 39180
std::string conflictText(const Conflict& c);
// One conflict as JSON: region, number, field, base, ours, theirs in diff's
// shapes; the unowned bytes' region, count, first, last; the length's
// region, base, ours, theirs.
nlohmann::ordered_json conflictJson(const Conflict& c);

struct MergeOptions {
  std::string base, ours, theirs;
  bool map = false;             // the three files are maps
  std::string output;           // empty: the result replaces ours
  std::string favour;           // empty, ours or theirs
  std::string name;             // the file's name in git, before each line
  std::string format = "text";  // text or json
};

// Exit status: 0 merged clean, 1 conflicts left (the result written all the
// same), 2 trouble (nothing written).
int runMerge(const MergeOptions& options, Streams io);

}  // namespace morlit::cli
