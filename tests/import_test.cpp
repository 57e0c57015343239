// `morlit import`: what it writes (only fields that differ), what it refuses
// (and then writes nothing), its report, its backup, and a failure mid-write.
#include "cli/import.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "cli/export.h"
#include "cli_support.h"
#include "demo.h"
#include "scenario/atomic_write.h"
#include "scenario/file_lock.h"
#include "scenario/layout.h"
#include "scenario/name_text.h"
#include "support.h"

namespace morlit {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;
using schema::field;
using test::runCli;
using test::ScratchFile;
namespace fs = std::filesystem;

// Binary mode keeps "\r\n" and a byte-order mark exactly as a test spells them. The stream is a
// temporary, so it is closed before an import opens the file.
void writeText(const fs::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
}

// A scenario and a map in one scratch folder, with an input file beside them.
struct Files {
  // The default map is 3 in each cell, hence the "3 -> 7" and "3 -> 9" in the expected reports.
  // The `before` copies are read back from the files after both are written, so they are what an
  // import really starts from.
  explicit Files(Bytes scenarioBytes = test::distinctScenario(),
                 Bytes mapBytes = Bytes(layout::kMapSize, 3))
      : scenario(std::move(scenarioBytes), "S.DAT"), map(dir() / "S.MAP") {
    ScratchFile::write(map, mapBytes);
    scenarioBefore = scenario.bytes();
    mapBefore = test::fileBytes(map);
  }
  fs::path dir() const { return scenario.dir(); }
  std::string input(const std::string& name, std::string_view text) const {
    writeText(dir() / name, text);
    return (dir() / name).string();
  }
  // `morlit import NAME S.DAT --map S.MAP ARGS...` on an input of that name.
  test::CliRun import(const std::string& name, std::string_view text,
                      std::vector<std::string> args = {}) const {
    std::vector<std::string> words{"import", input(name, text), scenario.path(), "--map",
                                   map.string()};
    words.insert(words.end(), args.begin(), args.end());
    return runCli(words);
  }
  // Compares against the bytes from construction, not from the last import, so it cannot serve
  // once a test has let an import write.
  void expectUnchanged() const {
    EXPECT_EQ(scenario.bytes(), scenarioBefore);
    EXPECT_EQ(test::fileBytes(map), mapBefore);
  }
  // Must stay declared before `map`: members are initialised in this order, and the constructor
  // builds the map's path from `scenario.dir()`.
  ScratchFile scenario;
  fs::path map;
  Bytes scenarioBefore, mapBefore;
};

// Random bytes, whose names hold every byte value 0x01..0xFF between them.
Bytes randomScenario(std::mt19937& rng) {
  Bytes b(layout::kScenarioSize);
  for (auto& x : b) x = static_cast<std::uint8_t>(rng());
  const auto& ships = *schema::findRegion("ships");
  const auto& name = *ships.nameField();
  // Lays the codes end to end over the name slots of ships 1, 2 and so on: code 1 is the first
  // byte of ship 1's name, code width + 1 the first of ship 2's. Zero is left out because it would
  // end a name early.
  for (int code = 1; code <= 255; ++code)
    b[name.at(1 + (code - 1) / name.width) + (code - 1) % name.width] =
        static_cast<std::uint8_t>(code);
  return b;
}

TEST(Import, AnUnchangedExportChangesNoByteAndSaysNothing) {
  std::mt19937 rng(20261223);
  std::vector<Bytes> scenarios{demo::scenarioBytes()};
  for (int i = 0; i < 5; ++i) scenarios.push_back(randomScenario(rng));
  for (std::size_t i = 0; i < scenarios.size(); ++i) {
    SCOPED_TRACE(i == 0 ? "demo" : "random " + std::to_string(i));
    Bytes mapBytes = i == 0 ? demo::mapBytes() : Bytes(layout::kMapSize);
    if (i > 0)
      for (auto& x : mapBytes) x = static_cast<std::uint8_t>(rng());
    Files f(scenarios[i], mapBytes);
    const auto json = runCli({"export", f.scenario.path(), "--map", f.map.string(), "--all"});
    ASSERT_EQ(json.status, 0) << json.err;
    const auto run = f.import("all.json", json.out);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    // Codes the entries would not give are in the file already: no warning,
    // as nothing is written.
    EXPECT_EQ(run.err, "");

    ASSERT_EQ(runCli({"export", f.scenario.path(), "--map", f.map.string(), "--format", "csv",
                      "--all", "-o", (f.dir() / "csv").string()})
                  .status,
              0);
    // CSV export makes one table per file, and the file's name tells import the region, so no
    // --region is passed. The iteration order is unspecified, which does not matter as no import
    // may change anything.
    for (const auto& e : fs::directory_iterator(f.dir() / "csv")) {
      const auto csv =
          runCli({"import", e.path().string(), f.scenario.path(), "--map", f.map.string()});
      EXPECT_EQ(csv.status, 0) << e.path();
      EXPECT_EQ(csv.out + csv.err, "") << e.path();
    }
    f.expectUnchanged();
    EXPECT_EQ(test::folderNames(f.dir()), (Names{"S.DAT", "S.MAP", "all.json", "csv"}));
  }
}

// The document lists bases before ships before the date, and damage before the name, yet the
// report follows the order in the expected text below: date, ships, bases, map, with a ship's name
// ahead of its damage.
TEST(Import, WritesOnlyTheFieldsThatDifferAndReportsThemInDiffOrder) {
  Files f;
  const auto& damage = field("ships", "damage");
  const auto& shipName = field("ships", "name");
  const auto& fuel = field("bases", "fuel");
  const auto& day = field("date", "day");
  const Image before{f.scenarioBefore};
  // The regions out of order, a field that stays as it is, a shorter name.
  const std::string doc = R"({"bases": [{"number": 2, "fuel": -2}],
    "ships": [{"number": 12, "damage": 30, "fuel": )" +
                          std::to_string(before.value(field("ships", "fuel"), 12)) +
                          R"(, "name": "Hood"}],
    "date": {"day": 9}, "map": {"rows": [[3, 3, 7]]}})";
  const auto run = f.import("edit.json", doc);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string oldName = nametext::toUtf8(before.name(shipName, 12));
  // Ship 12's fuel is given its present value and so has no line. Both ship lines are headed
  // "Hood", the name after the import, not the old one. Map places are X,Y: the row [3, 3, 7]
  // changes its third cell, 2,0, and its two 3s match what is there.
  EXPECT_EQ(run.out, "date: day " + std::to_string(before.value(day, 1)) +
                         " -> 9\n"
                         "ships 12 \"Hood\": name \"" +
                         oldName + "\" -> \"Hood\"\nships 12 \"Hood\": damage " +
                         std::to_string(before.value(damage, 12)) +
                         " -> 30\n"
                         "bases 2 \"" +
                         nametext::toUtf8(before.name(field("bases", "name"), 2)) + "\": fuel " +
                         std::to_string(before.value(fuel, 2)) +
                         " -> -2\n"
                         "map 2,0: 3 -> 7\n");
  // Exactly those bytes: a name's terminator and no more of its slot.
  auto expected = test::bytesAt(day.at(1), {9});
  for (auto [o, b] : test::bytesAt(shipName.at(12), test::withNul("Hood"))) expected[o] = b;
  expected[damage.at(12)] = 30;
  // -2 is 0xFFFE as a 16-bit two's complement word, stored low byte first: 0xFE, then 0xFF.
  expected[fuel.at(2)] = 0xFE;
  expected[fuel.at(2) + 1] = 0xFF;
  // An exact match both ways: a stray write adds an entry, and a byte that the fixture already
  // held at its new value would be missing. A change to the fixture must keep these bytes
  // different.
  EXPECT_EQ(test::changes(f.scenarioBefore, f.scenario.bytes()), expected);
  EXPECT_EQ(test::changes(f.mapBefore, test::fileBytes(f.map)),
            (std::map<std::uint32_t, std::uint8_t>{{2, 7}}));
  // The copies from before, beside the files.
  EXPECT_EQ(test::fileBytes(f.scenario.path() + ".bak"), f.scenarioBefore);
  EXPECT_EQ(test::fileBytes(f.map.string() + ".bak"), f.mapBefore);
}

// The three texts spell the same record, ship 12 with damage 30 and the name A, "B", so they share
// one expected result. The quoted cell shields the comma, and each doubled quote inside it stands
// for one.
TEST(Import, CsvFromASpreadsheet) {
  // A byte-order mark, columns in any order, quoted cells, CRLF or LF.
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"CRLF, quoted", "\xEF\xBB\xBF\"damage\",number,name\r\n30,12,\"A, \"\"B\"\"\"\r\n"},
      {"LF", "name,number,damage\n\"A, \"\"B\"\"\",12,30\n"},
      {"no line end at the end", "number,name,damage\r\n12,\"A, \"\"B\"\"\",30"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Files f;
    const auto run = f.import("ships.csv", c.text, {"--no-backup"});
    EXPECT_EQ(run.status, 0) << run.err;
    auto expected = test::bytesAt(field("ships", "name").at(12), test::withNul("A, \"B\""));
    expected[field("ships", "damage").at(12)] = 30;
    EXPECT_EQ(test::changes(f.scenarioBefore, f.scenario.bytes()), expected);
    EXPECT_FALSE(fs::exists(f.scenario.path() + ".bak"));
  }
  // A map table, and --region for a file of any name.
  Files f;
  // Two rows of 100 cells out of the map's 80 rows: a CSV map may stop early, but its rows must be
  // full, unlike the short JSON row in the test above. The cells of 3 match the map, so 5,1 alone
  // is reported.
  std::string rows;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 100; ++x)
      rows += (x ? "," : "") + std::string(y == 1 && x == 5 ? "9" : "3");
    rows += "\r\n";
  }
  // The region comes from the name "map.csv". "edited" is no region, so the next call needs
  // --region; its day is still the one from construction, as this import changed the map alone.
  EXPECT_EQ(f.import("map.csv", rows).out, "map 5,1: 3 -> 9\n");
  EXPECT_EQ(f.import("edited.csv", "day\r\n17\r\n", {"--region", "date"}).out,
            "date: day " + std::to_string(f.scenarioBefore[layout::kDateDay]) + " -> 17\n");
}

// A value can fit its byte or slot and yet be more than the editor would store. Such a value is
// accepted with status 0 and a warning, and is not clamped: damage 255 stays 255 though the entry
// would make it 250.
TEST(Import, ValuesBeyondTheEntriesAreWrittenWithAWarning) {
  Files f;
  const auto run = f.import("w.json",
                            R"({"ships": [{"number": 5, "damage": 255}],
                                "aircraft": [{"number": 1, "name": "ABCDEFGHIJKLMN"}],
                                "map": {"rows": [[56]]}})",
                            {"--dry-run"});
  EXPECT_EQ(run.status, 0);
  const std::string at = "warning: " + (f.dir() / "w.json").string() + ": ";
  EXPECT_EQ(run.err,
            at +
                "/ships/0/damage: ships 5: damage: 255 is beyond what the editor's entry gives "
                "(it would store 250); written as given\n" +
                at +
                "/aircraft/0/name: aircraft 1: name: \"ABCDEFGHIJKLMN\" is 14 characters "
                "long; the editor's entry keeps 13; written as given\n" +
                at +
                "/map/rows/0/0: map 0,0: 56 is beyond what the editor's entry gives (it "
                "would store 55); written as given\n");
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3);
  // --dry-run: the same report, nothing written.
  f.expectUnchanged();
  EXPECT_EQ(test::folderNames(f.dir()), (Names{"S.DAT", "S.MAP", "w.json"}));
  // The entries' own rules: a minute of 40 and a ship in task force 3 are
  // what an entry stores, so no warning.
  const auto own = f.import("own.json", R"({"date": {"minute": 40}, "ships": [{"number": 1,
      "task_force": 53}]})");
  EXPECT_EQ(own.status, 0);
  EXPECT_EQ(own.err, "");
}

TEST(Import, BadInputIsRefusedWithItsPlaceAndNothingIsWritten) {
  // Many cases sit just past a limit: 256 and -1 for a byte, 32768 for a word, records 0 and 500
  // of 1-499, 16 characters for a slot of 15. The unclosed JSON text is 25 characters long, so the
  // parser meets its end at column 26.
  struct Case {
    const char* name;
    std::string text;
    std::string err;  // after "morlit: DIR/NAME: "
    // 1 is a fault in the input's content; 2 is a command that cannot be carried out as given,
    // such as --region with a JSON document.
    int status = 1;
    std::vector<std::string> args = {};
  } cases[] = {
      {"ships.csv", "number,damage\r\n12,300\r\n",
       "line 2: ships 12: damage: 300 does not fit a byte (0-255)"},
      {"ships.csv", "number,damage\r\n12,-1\r\n",
       "line 2: ships 12: damage: -1 does not fit a byte (0-255)"},
      {"bases.csv", "number,fuel\n2,32768\n",
       "line 2: bases 2: fuel: 32768 does not fit a word (-32768 to 32767)"},
      {"ships.csv", "number,damage\n12,\n", "line 2: ships 12: damage: \"\" is not a whole number"},
      {"ships.csv", "number,damage\n12,99999999999999999999\n",
       "line 2: ships 12: damage: 99999999999999999999 does not fit a byte (0-255)"},
      {"e.json", R"({"ships": [{"number": 1, "fuel": 18446744073709551615}]})",
       "/ships/0/fuel: ships 1: fuel: 18446744073709551615 does not fit a byte (0-255)"},
      {"ships.csv", "number,damage\n12, 3\n",
       "line 2: ships 12: damage: \" 3\" is not a whole number"},
      {"ships.csv", "number,damage\n12,3.0\n",
       "line 2: ships 12: damage: \"3.0\" is not a whole number"},
      {"ships.csv", "number,damage\n500,3\n", "line 2: ships 500: no such record (1-499)"},
      {"ships.csv", "number,damage\n0,3\n", "line 2: ships 0: no such record (1-499)"},
      {"ships.csv", "number,speed\n1,3\n", "line 1: ships: speed: no such field"},
      {"ships.csv", "damage\n3\n", "line 1: ships: no number column"},
      {"ships.csv", "number,damage\n1,3,4\n", "line 2: ships: 3 cells; the header has 2"},
      {"ships.csv", "number,damage\n1,3\n1,4\n", "line 3: ships 1: given twice (first at line 2)"},
      {"ships.csv", "number,damage,damage\n1,3,4\n", "line 1: ships: damage: a column given twice"},
      {"ships.csv", "number,name\n1,\"Hood\n",
       "line 2: malformed CSV: a quoted cell is not closed"},
      {"ships.csv", "number,name\n1,Ho\"od\n",
       "line 2: malformed CSV: a stray quote (a quoted cell is quoted whole, a quote in it "
       "doubled)"},
      {"ships.csv", "number,name\n1,ABCDEFGHIJKLMNOP\n",
       "line 2: ships 1: name: \"ABCDEFGHIJKLMNOP\" is 16 characters long; the slot holds 15"},
      {"ships.csv", "number,name\n1,Hood\xE2\x82\xAC\n",
       "line 2: ships 1: name: U+20AC has no code page 437 glyph"},
      {"ships.csv", "number,name\n1,\xFF\n", "line 2: ships 1: name: invalid UTF-8"},
      {"date.csv", "day\n3\n4\n", "line 3: date: one row only, under the header"},
      {"fleet.csv", "number,damage\n1,3\n",
       "fleet: no such region (name the table's region with --region KEY)"},
      {"map.csv", "1,2,3\n", "line 1: map: row 0 has 3 cells, not 100"},
      {"e.json", R"({"ships": [{"number": 1, "damage": 30.0}]})",
       "/ships/0/damage: ships 1: damage: 30.0 is not a whole number"},
      {"e.json", R"({"ships": [{"number": 1, "damage": "30"}]})",
       "/ships/0/damage: ships 1: damage: \"30\" is not a whole number"},
      {"e.json", R"({"ships": [{"number": 1, "damage": 256}]})",
       "/ships/0/damage: ships 1: damage: 256 does not fit a byte (0-255)"},
      {"e.json", R"({"ships": [{"number": 1, "name": 7}]})",
       "/ships/0/name: ships 1: name: 7 is not a text"},
      {"e.json", R"({"ships": [{"damage": 1}]})", "/ships/0: ships: the record has no number"},
      {"e.json", R"({"ships": [{"number": 1.5}]})",
       "/ships/0/number: ships: number: 1.5 is not a whole number"},
      {"e.json", R"({"ships": [{"number": 1}, {"number": 1}]})",
       "/ships/1: ships 1: given twice (first at /ships/0)"},
      {"e.json", R"({"ships": [{"number": 1, "damage": 1, "damage": 2}]})",
       "/ships/0/damage: a key given twice"},
      {"e.json", R"({"fleet": []})", "/fleet: fleet: no such region"},
      {"e.json", R"({"date": {"day": 1, "number": 1}})",
       "/date/number: date: number: no such field"},
      {"e.json", R"({"format": "other"})", "/format: format \"other\" is not \"morlit-scenario\""},
      {"e.json", R"({"version": 2})", "/version: version 2 is not 1"},
      {"e.json", R"({"map": {"width": 99}})", "/map/width: map: width is 100"},
      {"e.json", R"({"ships": [{"number": 1}])",
       "malformed JSON: parse error at line 1, column 26: syntax error while parsing object - "
       "unexpected end of input; expected '}'"},
      {"e.json",
       R"({"ships": [{"number": 1}]})",
       "--region is for a CSV table; a JSON document names its regions",
       2,
       {"--region", "ships"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + (": " + c.text));
    Files f;
    const auto run = f.import(c.name, c.text, c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "morlit: " + (f.dir() / c.name).string() + ": " + c.err + "\n");
    f.expectUnchanged();
    EXPECT_EQ(test::folderNames(f.dir()), (Names{"S.DAT", "S.MAP", c.name}));
  }
}

// A refused input writes nothing, so it warns of nothing either: fuel 251,
// beyond the entry, would be written with a warning in an input that passed.
TEST(Import, EveryFaultIsReportedAndTheFileIsNotWritten) {
  Files f;
  // Damage 300 and the field "speed" are faults in different records; checking goes on past the
  // first, so one run shows both. The date is valid, but nothing is written unless the whole input
  // passes.
  const auto run = f.import("e.json", R"({"ships": [{"number": 1, "damage": 300, "fuel": 251},
      {"number": 2, "speed": 1}], "date": {"day": 5}})");
  EXPECT_EQ(run.status, 1);
  const std::string at = "morlit: " + (f.dir() / "e.json").string() + ": ";
  EXPECT_EQ(run.err, at + "/ships/0/damage: ships 1: damage: 300 does not fit a byte (0-255)\n" +
                         at + "/ships/1/speed: ships 2: speed: no such field\n");
  f.expectUnchanged();
}

TEST(Import, TheFilesItNeeds) {
  Files f;
  // The document holds both a date and a map cell, so leaving out either file is refused instead
  // of importing half of it.
  const std::string from = f.input("e.json", R"({"date": {"day": 5}, "map": {"rows": [[9]]}})");
  const std::string at = "morlit: " + from + ": ";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"import", from, f.scenario.path()},
       2,
       at + "holds map cells: name the map file with --map MAP\n"},
      {{"import", from, "--map", f.map.string()},
       2,
       at + "holds scenario fields: name the SCENARIO to import into\n"},
      {{"import", from}, 2, at + "name the SCENARIO to import into, or a map with --map MAP\n"},
      {{"import", from, (f.dir() / "NONE.DAT").string()},
       2,
       "morlit: " + (f.dir() / "NONE.DAT").string() + ": No such file or directory\n"},
      {{"import", (f.dir() / "none.json").string(), f.scenario.path()},
       2,
       "morlit: " + (f.dir() / "none.json").string() + ": No such file or directory\n"},
  };
  // One set of files serves the whole table because no case may change it. NONE.DAT is reported as
  // missing although --map is absent too: a file that cannot be opened comes before what the
  // document needs.
  for (const auto& c : cases) {
    const auto run = runCli(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    f.expectUnchanged();
  }
}

// What comes on standard input ("-") has no file name: JSON is told by its
// first character that is not white space, a CSV table needs --region.
TEST(Import, StandardInputIsJsonOrACsvTableOfTheRegionGiven) {
  // White space before the "{" does not hide JSON. Empty input has no first character to go by and
  // so counts as a CSV table without its region.
  struct Case {
    std::string text, region;
    int status;
    std::string err;
    int damage;  // ship 3's, afterwards
  } cases[] = {
      {" \r\n\t{\"ships\": [{\"number\": 3, \"damage\": 30}]}", "", 0, "", 30},
      {"\xEF\xBB\xBFnumber,damage\r\n3,40\r\n", "ships", 0, "", 40},
      {"number,damage\r\n3,40\r\n", "", 2,
       "morlit: -: a CSV table on standard input needs --region KEY (there is no file name)\n", -1},
      {"", "", 2,
       "morlit: -: a CSV table on standard input needs --region KEY (there is no file name)\n", -1},
      {"number,damage\r\n3,300\r\n", "ships", 1,
       "morlit: -: line 2: ships 3: damage: 300 does not fit a byte (0-255)\n", -1},
  };
  const auto& damage = field("ships", "damage");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Calls applyImport on an image in memory, with no map (the null pointer) and its own streams,
    // so no file need exist and the real standard input is not read.
    Image scenario{test::distinctScenario()};
    const Image before = scenario;
    std::ostringstream out, err;
    EXPECT_EQ(cli::applyImport(c.text, "-", c.region, &scenario, nullptr, {out, err}), c.status);
    EXPECT_EQ(err.str(), c.err);
    if (c.damage < 0) {
      EXPECT_EQ(scenario.bytes, before.bytes);
      continue;
    }
    Bytes expected = before.bytes;
    expected[damage.at(3)] = static_cast<std::uint8_t>(c.damage);
    EXPECT_EQ(scenario.bytes, expected);
  }
}

// A document may name its JSON Schema for an editor: that changes nothing.
TEST(Import, ASchemaMemberIsIgnored) {
  Files f;
  const auto run = f.import("e.json", R"({"$schema": "./morlit.schema.json", "date": {"day": 9}})",
                            {"--no-backup"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  Bytes expected = f.scenarioBefore;
  expected[layout::kDateDay] = 9;
  EXPECT_EQ(f.scenario.bytes(), expected);
  EXPECT_EQ(run.out, "date: day " + std::to_string(f.scenarioBefore[layout::kDateDay]) + " -> 9\n");
}

TEST(Import, AFailedWriteLeavesTheOriginalWhole) {
  for (auto step : {atomic::Step::kWrite, atomic::Step::kSync, atomic::Step::kPlace}) {
    Files g;
    // Armed right before the import. With --no-backup the scenario's own write is the one at
    // stake; a copy that fails is merely reported and would not stop the import.
    atomic::failNext(step, ENOSPC);
    const auto failed = g.import("e.json", R"({"date": {"day": 5}})", {"--no-backup"});
    EXPECT_EQ(failed.status, 2);
    EXPECT_EQ(failed.err, "morlit: " + g.scenario.path() + ": No space left on device\n");
    g.expectUnchanged();
    // The list is exact, so whatever the write had begun beside the scenario must be cleared away
    // again.
    EXPECT_EQ(test::folderNames(g.dir()), (Names{"S.DAT", "S.MAP", "e.json"}));
  }
}

TEST(Import, BackupOnceBeforeTheChangeAndAFailedOneIsSaid) {
  Files f;
  ScratchFile::write(f.scenario.path() + ".bak", {1, 2, 3});
  // --no-backup leaves an older copy as it is; an import that changes
  // nothing makes none.
  EXPECT_EQ(f.import("e.json", R"({"date": {"day": 5}})", {"--no-backup"}).status, 0);
  EXPECT_EQ(test::fileBytes(f.scenario.path() + ".bak"), (Bytes{1, 2, 3}));
  // The state with day 5, which the copy made before day 6 must hold; the original's bytes would
  // be wrong there.
  const Bytes afterFirst = f.scenario.bytes();
  // Day 5 is already in the file, so there is no report, and though backups are on, the older copy
  // is not replaced.
  EXPECT_EQ(f.import("e.json", R"({"date": {"day": 5}})").out, "");
  EXPECT_EQ(test::fileBytes(f.scenario.path() + ".bak"), (Bytes{1, 2, 3}));
  EXPECT_EQ(f.import("e.json", R"({"date": {"day": 6}})").status, 0);
  EXPECT_EQ(test::fileBytes(f.scenario.path() + ".bak"), afterFirst);

  // A folder in the way of the copy: the import goes ahead and says so.
  fs::remove(f.scenario.path() + ".bak");
  fs::create_directories(f.scenario.path() + ".bak/in");
  const auto run = f.import("e.json", R"({"date": {"day": 7}})");
  // Losing the copy is worth a message but is not a failure: the status stays 0 and the day is
  // written.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "date: day 6 -> 7\n");
  EXPECT_EQ(run.err, "morlit: " + f.scenario.path() + ": no backup: Is a directory\n");
  EXPECT_EQ(f.scenario.bytes()[layout::kDateDay], 7);
}

TEST(Import, AFileAnEditorHoldsIsRefusedAtOnce) {
  // The document changes both files. With either one held the import must touch neither, so a lock
  // on the map keeps the scenario unwritten too.
  for (bool heldMap : {false, true}) {
    Files f;
    const std::string held = heldMap ? f.map.string() : f.scenario.path();
    filelock::Lock editor;
    // The test itself plays the editor, so both holders are in one process; the lock must conflict
    // there as well, which a lock owned by the process as a whole would not.
    ASSERT_EQ(filelock::take(held, filelock::Role::kEditor, editor), filelock::Status::kTaken);
    const std::string doc = R"({"date": {"day": 5}, "map": {"rows": [[9]]}})";
    const auto run = f.import("e.json", doc);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "morlit: " + held + ": open in the editor; quit it there first\n");
    f.expectUnchanged();
    EXPECT_EQ(test::folderNames(f.dir()), (Names{"S.DAT", "S.MAP", "e.json"})) << "no backup";
    // A dry run writes nothing, and goes ahead.
    const auto dry = f.import("e.json", doc, {"--dry-run"});
    EXPECT_EQ(dry.status, 0);
    EXPECT_EQ(dry.out, "date: day 194 -> 5\nmap 0,0: 3 -> 9\n");
    f.expectUnchanged();
  }
}

TEST(Import, WaitsForAnotherImportAndKeepsItsChange) {
  Files f;
  // Another import holds the file, then puts its change in place and lets
  // go: this one waits, and reads the file as the other left it.
  filelock::Lock other;
  // Taken as a tool, not as an editor: the import waits for this holder, where it refuses at once
  // for an editor's lock.
  ASSERT_EQ(filelock::take(f.scenario.path(), filelock::Role::kTool, other),
            filelock::Status::kTaken);
  std::thread otherImport([&] {
    // Time for the import to reach the held lock. If it comes late it reads the finished file and
    // the test still passes, so a slow machine cannot make it fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Bytes theirs = f.scenarioBefore;
    theirs[layout::kDateHour] = 3;
    std::string error;
    ASSERT_TRUE(atomic::writeFile(f.scenario.path(), theirs, atomic::Mode::kReplace, error));
    // Released after the new file is in place; the other way round, the import could read the old
    // bytes and write over the hour.
    other.release();
  });
  const auto run = f.import("e.json", R"({"date": {"day": 5}})", {"--no-backup"});
  otherImport.join();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // Both changes must be there: an import that read the file before it held the lock would put the
  // old hour back along with its day.
  Bytes expected = f.scenarioBefore;
  expected[layout::kDateHour] = 3;
  expected[layout::kDateDay] = 5;
  EXPECT_EQ(f.scenario.bytes(), expected);
}

}  // namespace
}  // namespace morlit
