// `morlit check`: each rule of the cross-references shown by one small
// change to a clean scenario, the demo clean, the exit statuses and the JSON
// form.

#include "cli/check.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "cli_support.h"
#include "demo.h"
#include "small_scenario.h"
#include "support.h"

namespace morlit {
namespace {

using cli::CheckOptions;
using test::set;

// Renders the findings in the order the checker returns them, under the fixed file name S.DAT, so
// that tests compare whole lines of text. An image with nothing to report gives an empty list.
std::vector<std::string> lines(const Image& img) {
  std::vector<std::string> out;
  for (const core::Finding& f : core::checkScenario(img)) out.push_back(core::findingLine("S.DAT", f));
  return out;
}

TEST(Check, TheSmallScenarioAndTheDemoAreClean) {
  EXPECT_EQ(lines(test::smallScenario()), std::vector<std::string>{});
  Image demo{demo::scenarioBytes()};
  EXPECT_EQ(lines(demo), std::vector<std::string>{});
  EXPECT_FALSE(core::checkScenarioLength(demo.bytes.size()));
  EXPECT_FALSE(core::checkMapLength(demo::mapBytes().size()));
}

struct Edit {
  std::string_view region, field;
  int record, value;
};

// All edits of a case go into the same image, since some rules need two fields to disagree: air
// unit 2 on base 103 is reported as being on a sunk ship once ship 3 has available 222. A ship's
// task_force value is the task force number plus 50, so 101 is task force 51, 149 is 99, and 100
// is the excluded 50.
struct Case {
  std::vector<Edit> edits;
  std::string expected;  // the one finding; empty for none
};

// clang-format off
const Case kCases[] = {
    // ships
    {{{"ships", "class", 1, 0}}, R"(error: ships 1 "Akagawa": class 0 names no ship class)"},
    {{{"ships", "class", 2, 200}}, R"(error: ships 2 "Brant": class 200 names no ship class)"},
    {{{"ships", "class", 2, 3}}, R"(error: ships 2 "Brant": class 3 names a ship class with no name)"},
    {{{"ships", "nationality", 2, 0}}, R"(error: ships 2 "Brant": nationality 0 is not a nationality (1-12))"},
    {{{"ships", "nationality", 2, 13}}, R"(error: ships 2 "Brant": nationality 13 is not a nationality (1-12))"},
    {{{"ships", "task_force", 3, 50}}, R"(error: ships 3 "Cobalt": task_force 50 is no task force (0 none, 51-149 task forces 1-99))"},
    {{{"ships", "task_force", 3, 150}}, R"(error: ships 3 "Cobalt": task_force 150 is no task force (0 none, 51-149 task forces 1-99))"},
    {{{"ships", "task_force", 3, 100}}, R"(error: ships 3 "Cobalt": task_force 100 is task force 50, which is not to be used)"},
    {{{"ships", "task_force", 3, 51}}, R"(warning: ships 3 "Cobalt": task_force 51 is Axis task force 1, the ship is US Navy)"},
    {{{"ships", "task_force", 1, 101}, {"task_forces", "flagship", 1, 0}},
     R"(warning: ships 1 "Akagawa": task_force 101 is Allied task force 51, the ship is Japanese Navy)"},
    {{{"ships", "task_force", 3, 149}, {"task_forces", "home_base", 99, 1}, {"task_forces", "target_base", 99, 2},
      {"task_forces", "x", 99, 222}}, ""},
    {{{"ships", "available", 2, 222}}, R"(warning: ships 2 "Brant": task_force 101 holds a sunk ship (available 222))"},
    {{{"ships", "available", 3, 222}}, ""},
    // ship classes
    {{{"ship_classes", "type", 2, 0}}, R"(error: ship_classes 2 "Destroyer": type 0 is not a ship type (1-19))"},
    {{{"ship_classes", "type", 2, 20}}, R"(error: ship_classes 2 "Destroyer": type 20 is not a ship type (1-19))"},
    {{{"ship_classes", "weapon_2", 2, 100}}, R"(error: ship_classes 2 "Destroyer": weapon_2 100 names no weapon)"},
    {{{"ship_classes", "weapon_4", 2, 7}}, R"(error: ship_classes 2 "Destroyer": weapon_4 7 names a weapon with no name)"},
    {{{"ship_classes", "weapon_3_qty", 2, 5}}, R"(warning: ship_classes 2 "Destroyer": weapon_3_qty 5 is a quantity of no weapon (weapon_3 is 0))"},
    {{{"ship_classes", "weapon_1", 3, 0}, {"ship_classes", "weapon_1_qty", 3, 0}}, ""},
    // task forces
    {{{"task_forces", "home_base", 1, 0}}, "error: task_forces 1: home_base 0 names no base"},
    {{{"task_forces", "target_base", 51, 50}}, "error: task_forces 51: target_base 50 names no base"},
    {{{"task_forces", "target_base", 51, 3}}, "error: task_forces 51: target_base 3 names a base with no name"},
    {{{"task_forces", "flagship", 1, 2}}, R"(warning: task_forces 1: flagship 2 names "Brant", which is in task force 51)"},
    {{{"task_forces", "flagship", 51, 3}}, R"(warning: task_forces 51: flagship 3 names "Cobalt", which is in no task force)"},
    {{{"task_forces", "flagship", 51, 9}}, "warning: task_forces 51: flagship 9 names no ship in use, none of this task force"},
    {{{"task_forces", "flagship", 51, -1}}, "warning: task_forces 51: flagship -1 names no ship in use, none of this task force"},
    {{{"task_forces", "flagship", 51, 0}}, ""},
    {{{"task_forces", "x", 1, 0}}, "error: task_forces 1: x 0 is not 1-99, or 222 for unavailable"},
    {{{"task_forces", "x", 1, 100}}, "error: task_forces 1: x 100 is not 1-99, or 222 for unavailable"},
    {{{"task_forces", "y", 1, 0}}, "error: task_forces 1: y 0 is not 1-79"},
    {{{"task_forces", "y", 51, 80}}, "error: task_forces 51: y 80 is not 1-79"},
    {{{"task_forces", "x", 1, 222}, {"task_forces", "y", 1, 0}}, ""},
    {{{"task_forces", "ships", 50, 2}}, "error: task_forces 50: ships 2 are in task force 50, which is not to be used"},
    // A task force in use only by its count of ships is checked too.
    {{{"task_forces", "ships", 7, 1}, {"task_forces", "home_base", 7, 1}, {"task_forces", "target_base", 7, 2},
      {"task_forces", "y", 7, 5}}, "error: task_forces 7: x 0 is not 1-99, or 222 for unavailable"},
    // bases
    {{{"bases", "owner", 2, 2}}, R"(error: bases 2 "South": owner 2 is not an owner (0, 1, 10 or 11))"},
    {{{"bases", "owner", 1, 10}, {"bases", "owner", 2, 11}}, ""},
    {{{"bases", "x", 2, 100}}, R"(error: bases 2 "South": x 100 is not 0-99)"},
    {{{"bases", "y", 1, 80}}, R"(error: bases 1 "North": y 80 is not 0-79)"},
    {{{"bases", "x", 2, 10}, {"bases", "y", 2, 10}},
     R"(warning: bases 2 "South": x 10 puts the base on cell 10,10 of base 1 "North")"},
    {{{"bases", "x", 2, 10}}, ""},
    // air units
    {{{"air_units", "aircraft", 2, 0}}, R"(error: air_units 2 "Group": aircraft 0 names no aircraft type)"},
    {{{"air_units", "aircraft", 2, 100}}, R"(error: air_units 2 "Group": aircraft 100 names no aircraft type)"},
    {{{"air_units", "aircraft", 2, 2}}, R"(error: air_units 2 "Group": aircraft 2 names an aircraft type with no name)"},
    {{{"air_units", "base", 2, 3}}, R"(error: air_units 2 "Group": base 3 names a base with no name)"},
    {{{"air_units", "base", 2, 50}}, R"(error: air_units 2 "Group": base 50 names no base (1-49) or ship (101-149))"},
    {{{"air_units", "base", 2, 150}}, R"(error: air_units 2 "Group": base 150 names no base (1-49) or ship (101-149))"},
    {{{"air_units", "base", 2, 104}}, R"(error: air_units 2 "Group": base 104 names ship 4, which has no name)"},
    {{{"air_units", "base", 2, 0}}, ""},
    {{{"air_units", "base", 2, 102}}, R"(warning: air_units 2 "Group": base 102 puts the unit on "Brant", a DD, not a carrier)"},
    {{{"air_units", "base", 2, 103}, {"ships", "available", 3, 222}},
     R"(warning: air_units 2 "Group": base 103 puts the unit on "Cobalt", which is sunk)"},
    {{{"air_units", "base", 2, 103}, {"air_units", "ready", 2, 30}}, ""},
    {{{"air_units", "base", 2, 101}},
     R"(warning: air_units 1 "Wing": base 101 puts 32 aircraft on "Akagawa", its class holds 30)"},
    {{{"air_units", "nationality", 1, 0}}, R"(error: air_units 1 "Wing": nationality 0 is not a nationality (1-12))"},
    // Records not in use are not checked, whatever they hold.
    {{{"ships", "class", 9, 0}, {"ships", "task_force", 9, 7}, {"task_forces", "x", 8, 0},
      {"bases", "owner", 5, 3}, {"air_units", "base", 9, 102}, {"ship_classes", "type", 9, 0},
      {"ship_classes", "weapon_1_qty", 9, 3}}, ""},
};
// clang-format on

TEST(Check, EachRuleGivesItsOneFinding) {
  // The rows probe limits from just outside, such as nationality 0 and 13 for the range 1-12, and
  // also hold changes that must stay silent, such as owners 10 and 11.
  for (const Case& c : kCases) {
    Image img = test::smallScenario();
    std::string trace;
    for (const Edit& e : c.edits) {
      set(img, e.region, e.field, e.record, e.value);
      // Builds text such as "ships 1 class=0; ", since the rows have no labels by which a failure
      // could be found in the table.
      trace += std::string(e.region) + " " + std::to_string(e.record) + " " + std::string(e.field) +
               "=" + std::to_string(e.value) + "; ";
    }
    SCOPED_TRACE(trace);
    // An empty expectation must become an empty list, not a list with one empty line. The S.DAT
    // prefix is added here to match the one that lines() puts in.
    const auto want = c.expected.empty() ? std::vector<std::string>{}
                                         : std::vector<std::string>{"S.DAT: " + c.expected};
    // Comparing the whole list also fails a case whose edits set off a second finding besides the
    // expected one.
    EXPECT_EQ(lines(img), want);
  }
}

// The edits are made in another order than the expected lines: bases before ship_classes, and the
// nationality of air unit 1 before its aircraft. The output has to go by region and, within a
// record, by field.
TEST(Check, FindingsInSchemaOrderWithNamesAsGlyphs) {
  Image img = test::smallScenario();
  // The bytes need different treatment: 0x82 and 0xC4 are code page 437 glyphs that come out as
  // U+00E9 and U+2500, the l passes through, and the quote gets a backslash so that it can't be
  // taken for the end of the quoted name. The escape \x82 stops before the l because l is no
  // hexadecimal digit.
  img.setName(*schema::findRegion("bases")->nameField(), 2, "\x82l\xC4\"");
  set(img, "bases", "owner", 2, 4);
  set(img, "air_units", "nationality", 1, 0);
  set(img, "air_units", "aircraft", 1, 0);
  set(img, "ships", "class", 3, 0);
  set(img, "ship_classes", "type", 2, 0);
  set(img, "ships", "nationality", 3, 0);
  // The list stands in parentheses because the preprocessor would otherwise take the commas
  // between its braces as separators of macro arguments.
  EXPECT_EQ(lines(img),
            (std::vector<std::string>{
                R"(S.DAT: error: ship_classes 2 "Destroyer": type 0 is not a ship type (1-19))",
                R"(S.DAT: error: ships 3 "Cobalt": class 0 names no ship class)",
                R"(S.DAT: error: ships 3 "Cobalt": nationality 0 is not a nationality (1-12))",
                "S.DAT: error: bases 2 \"\u00e9l\u2500\\\"\": owner 4 is not an owner (0, 1, "
                "10 or 11)",
                R"(S.DAT: error: air_units 1 "Wing": aircraft 0 names no aircraft type)",
                R"(S.DAT: error: air_units 1 "Wing": nationality 0 is not a nationality (1-12))",
            }));
}

std::vector<std::uint8_t> bytesOf(const Image& img) { return img.bytes; }

Image withError() {
  Image img = test::smallScenario();
  set(img, "ships", "class", 1, 0);
  return img;
}
// Exactly one warning: weapon_3 of class 2 is 0 but its quantity is 5. The exit status then
// depends on the strict option, 0 without it and 1 with it.
Image withWarning() {
  Image img = test::smallScenario();
  set(img, "ship_classes", "weapon_3_qty", 2, 5);
  return img;
}

struct CheckRun {
  int status;
  std::string out, err;
};
// Calls the command's function directly with string streams in place of the standard ones, so
// status, report and complaints can each be compared. No arguments are parsed on this path; the
// CommandLine test covers that.
CheckRun check(CheckOptions opt) {
  std::ostringstream out, err;
  const int status = cli::runCheck(opt, {out, err});
  return {status, out.str(), err.str()};
}

// Findings and the count line go to out, trouble with files goes to err. Status 2 for a file that
// can't be read outranks the 1 for an error, and the readable files are still reported.
TEST(Check, ExitStatusesAndTheCountLine) {
  test::ScratchFile clean(bytesOf(test::smallScenario()), "CLEAN.DAT");
  test::ScratchFile error(bytesOf(withError()), "ERROR.DAT");
  test::ScratchFile warning(bytesOf(withWarning()), "WARN.DAT");
  auto shortFile = bytesOf(test::smallScenario());
  // Cuts 160 bytes off the end of the 39160. The expected output has just the length warning for
  // this file, so the cut sets off no finding in a record.
  shortFile.resize(39000);
  test::ScratchFile truncated(shortFile, "SHORT.DAT");
  // 500 bytes fall below the 8000 a map needs, while the 8000 of the next file are just enough to
  // pass without a finding.
  test::ScratchFile map(std::vector<std::uint8_t>(500, 0), "SHORT.MAP");
  test::ScratchFile fullMap(std::vector<std::uint8_t>(8000, 0), "FULL.MAP");
  const std::string missing = clean.dir().string() + "/NONE.DAT";
  const std::string dir = clean.dir().string();

  const std::string errorLine =
      error.path() + R"(: error: ships 1 "Akagawa": class 0 names no ship class)";
  const std::string warningLine =
      warning.path() +
      R"(: warning: ship_classes 2 "Destroyer": weapon_3_qty 5 is a quantity of no weapon (weapon_3 is 0))";

  struct StatusCase {
    std::string label;
    // Filled by position in the rows: scenario paths, map paths, the JSON switch, the strict
    // switch. Switches left out of the braces keep their defaults.
    CheckOptions opt;
    int status;
    std::string out, err;
  };
  // Maps are matched to scenarios by position, and the report goes file by file: in the row on
  // lengths the truncated scenario comes first, then its map, then the second scenario, which has
  // no map. The count line uses the singular for exactly one, as in "1 error, 2 warnings", and is
  // printed even after trouble with a file.
  const StatusCase cases[] = {
      {"clean", {{clean.path()}, {}}, 0, "0 errors, 0 warnings\n", ""},
      {"clean with its map", {{clean.path()}, {fullMap.path()}}, 0, "0 errors, 0 warnings\n", ""},
      {"an error", {{error.path()}, {}}, 1, errorLine + "\n1 error, 0 warnings\n", ""},
      {"a warning", {{warning.path()}, {}}, 0, warningLine + "\n0 errors, 1 warning\n", ""},
      {"a warning, strict",
       {{warning.path()}, {}, false, true},
       1,
       warningLine + "\n0 errors, 1 warning\n",
       ""},
      {"clean, strict", {{clean.path()}, {}, false, true}, 0, "0 errors, 0 warnings\n", ""},
      {"lengths, the map's after its scenario's findings",
       {{truncated.path(), error.path()}, {map.path()}},
       0 + 1,
       truncated.path() + ": warning: file: length 39000 is not 39160\n" + map.path() +
           ": warning: file: length 500 is below 8000\n" + errorLine + "\n1 error, 2 warnings\n",
       ""},
      {"a missing file and a folder are trouble; the rest is still checked",
       {{missing, error.path(), dir}, {}},
       2,
       errorLine + "\n1 error, 0 warnings\n",
       "morlit: " + missing + ": No such file or directory\nmorlit: " + dir + ": Is a directory\n"},
      {"a missing map",
       {{clean.path()}, {missing}},
       2,
       "0 errors, 0 warnings\n",
       "morlit: " + missing + ": No such file or directory\n"},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.label);
    const CheckRun r = check(c.opt);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_EQ(error.bytes(), bytesOf(withError()));  // read, never written
}

// In JSON mode there is no count line, and findings of different files share one array, so each
// item names its file.
TEST(Check, JsonIsOneArrayForAllFiles) {
  auto shortFile = bytesOf(withError());
  shortFile.resize(39100);
  test::ScratchFile a(shortFile, "A.DAT");
  test::ScratchFile b(bytesOf(withWarning()), "B.DAT");
  const CheckRun r = check({{a.path(), b.path()}, {}, true});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  // The number is passed as a JSON value because a finding on the whole file has no record and
  // carries null there.
  const auto item = [](const std::string& file, std::string_view severity, std::string_view region,
                       nlohmann::json number, std::string_view field, int value,
                       std::string_view message) {
    // A braced list whose elements are all pairs starting with a string becomes a JSON object. In
    // the list below the elements are objects, so it becomes an array.
    return nlohmann::json{{"file", file},      {"severity", severity}, {"region", region},
                          {"number", number},  {"field", field},       {"value", value},
                          {"message", message}};
  };
  const nlohmann::json want = {
      item(a.path(), "warning", "file", nullptr, "length", 39100, "is not 39160"),
      item(a.path(), "error", "ships", 1, "class", 0, "names no ship class"),
      item(b.path(), "warning", "ship_classes", 2, "weapon_3_qty", 5,
           "is a quantity of no weapon (weapon_3 is 0)")};
  // Parsing first makes this comparison blind to spacing and to key order, which is why the order
  // is checked separately below.
  EXPECT_EQ(nlohmann::json::parse(r.out), want);
  // Keys in the order given, and nothing after the array.
  std::vector<std::string> keys;
  // The default nlohmann::json sorts its keys, so ordered_json is needed to see the order in which
  // they were written.
  const auto ordered = nlohmann::ordered_json::parse(r.out);
  for (const auto& [key, value] : ordered.at(0).items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"file", "severity", "region", "number", "field",
                                            "value", "message"}));
  EXPECT_EQ(r.out.back(), '\n');
  // find returns the first closing bracket. At size - 2, directly before the newline, it shows
  // that one array was written and nothing follows it.
  EXPECT_EQ(r.out.find(']'), r.out.size() - 2);

  // Strict is spelled out as off, so the status 1 comes from the class error and not from the
  // length warning.
  EXPECT_EQ(check({{a.path()}, {}, true, false}).status, 1);
  test::ScratchFile clean(bytesOf(test::smallScenario()));
  const CheckRun none = check({{clean.path()}, {}, true});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "[]\n");
}

TEST(Check, CommandLine) {
  test::ScratchFile clean(bytesOf(test::smallScenario()));
  test::ScratchFile map(std::vector<std::uint8_t>(100, 0), "M.MAP");
  // Goes through the argument parser. The map's single length warning turns into status 1 because
  // of --strict.
  auto r = test::runCli({"check", clean.path(), "--map", map.path(), "--strict"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, map.path() + ": warning: file: length 100 is below 8000\n0 errors, 1 warning\n");
  r = test::runCli({"check", "--format", "json", clean.path()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "[]\n");

  // Usage errors: no scenario, an unknown format, --map twice for one scenario, and an unknown
  // option. Each must end with status 2 and a message on the error stream, with nothing in the
  // output that could be taken for a report.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"check"},
        {"check", "--format", "xml", clean.path()},
        {"check", clean.path(), "--map", map.path(), "--map", map.path()},
        {"check", "--bogus", clean.path()}}) {
    r = test::runCli(bad);
    EXPECT_EQ(r.status, 2) << bad.back();
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err, "");
  }
}

}  // namespace
}  // namespace morlit
