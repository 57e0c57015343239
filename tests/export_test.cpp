/*
 * Runs the command line's export and diff on scratch files and compares exit status, standard
 * output and error text. The JSON tests parse the output and walk the schema table, checking each
 * value against an Image of the input bytes, so a field added to the schema is checked without a
 * change here. CSV, text and diff output is mostly matched against literal text, with fixture() as
 * the common small scenario whose records refer to one another. Later tests cover what a failed or
 * finished export leaves on disk, and output to a device or FIFO.
 */
#include "cli/export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "cli_support.h"
#include "demo.h"
#include "scenario/name_text.h"
#include "support.h"

namespace morlit {
namespace {

using schema::field;
using test::runCli;
using test::ScratchFile;

// Reads raw bytes: binary mode and istreambuf_iterator keep whitespace and CRLF as they are. A
// file that can't be opened gives an empty string, so a missing output shows up as a failed
// comparison.
std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Every field of every record in the document holds the file's stored
// value, and names come back as the same bytes; with --all every record is
// there, else exactly the records that are not blank.
void expectLossless(const Image& img, const nlohmann::json& doc, bool all) {
  EXPECT_EQ(doc["format"], "morlit-scenario");
  EXPECT_EQ(doc["version"], 1);
  for (const schema::RegionDef& r : schema::kRegions) {
    SCOPED_TRACE(std::string(r.key));
    std::vector<nlohmann::json> recs;
    if (r.numbered)
      recs.assign(doc[r.key].begin(), doc[r.key].end());
    else
      recs.push_back(doc[r.key]);
    // Blankness leaves out numbered records only. A region without numbers, such as the date, is
    // expected even when it holds nothing but zeros.
    std::vector<int> expected, got;
    for (int n = r.first; n <= r.last; ++n)
      if (all || !r.numbered || !img.isBlank(r, n)) expected.push_back(n);
    for (const nlohmann::json& rec : recs) {
      // The record is looked up by the number it states, not by its place in the array, since
      // without --all the blank ones are missing and the two differ.
      const int n = r.numbered ? rec["number"].get<int>() : r.first;
      got.push_back(n);
      // The exact size catches an extra key, which the loop over the schema's fields would never
      // look at. The one added is for "number". A failed ASSERT leaves this function but not the
      // calling test.
      ASSERT_EQ(rec.size(), r.fields.size() + (r.numbered ? 1 : 0));
      for (const schema::FieldDef& f : r.fields) {
        if (f.kind == schema::Kind::kName)
          EXPECT_EQ(nametext::fromUtf8(rec[f.key].get<std::string>()), img.name(f, n))
              << f.key << ' ' << n;
        else
          EXPECT_EQ(rec[f.key].get<int>(), img.value(f, n)) << f.key << ' ' << n;
      }
    }
    // Comparing whole vectors also catches a record that is missing, repeated or out of ascending
    // order.
    EXPECT_EQ(got, expected);
  }
}

TEST(ExportJson, DemoScenarioRoundTripsEveryStoredValue) {
  ScratchFile file(demo::scenarioBytes(), "DEMO.DAT");
  for (bool all : {false, true}) {
    std::vector<std::string> args{"export", file.path()};
    if (all) args.push_back("--all");
    const auto run = runCli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    // An empty error stream shows that the demo file is read without a warning.
    EXPECT_EQ(run.err, "");
    expectLossless(Image{file.bytes()}, nlohmann::json::parse(run.out), all);
  }
}

TEST(ExportJson, RandomBytesAndNamesOfEveryByteRoundTrip) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated. Random values
  // reach codes and references that no sensible scenario would hold, and they must still come back
  // unchanged.
  std::mt19937 rng(1942);
  std::vector<std::uint8_t> bytes(layout::kScenarioSize);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
  Image img{bytes};
  // Ships 1..17 spell every byte 0x01..0xFF, a full slot each.
  constexpr auto& ship = field("ships", "name");
  // Each slot holds 15 bytes, and 17 * 15 = 255. For i = 254 the ship is 1 + 254 / 15 = 17 and the
  // offset 254 % 15 = 14, so 0xFF lands in the last byte of ship 17's name.
  for (int i = 0; i < 255; ++i)
    img.bytes[ship.at(1 + i / 15) + i % 15] = static_cast<std::uint8_t>(i + 1);
  ScratchFile file(img.bytes);
  const auto run = runCli({"export", file.path(), "--all"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto doc = nlohmann::json::parse(run.out);
  expectLossless(img, doc, true);
  std::string every;
  // With --all no record is left out, so ship n sits at index n - 1.
  for (int n = 1; n <= 17; ++n)
    every += *nametext::fromUtf8(doc["ships"][n - 1]["name"].get<std::string>());
  // Must hold before the loop below indexes up to 254.
  ASSERT_EQ(every.size(), 255u);
  for (int i = 0; i < 255; ++i) EXPECT_EQ(static_cast<std::uint8_t>(every[i]), i + 1);
}

TEST(ExportJson, BlankScenarioHasTheDateAndEmptyRegions_RegionAndMapAlone) {
  ScratchFile file(test::emptyScenario());
  std::vector<std::uint8_t> mapBytes(layout::kMapSize, 0);
  // Cells are stored row by row, 100 to a row: index 100 * 79 + 99 = 7999 is the bottom right
  // corner. It must come back as rows[79][99], which would fail if rows and columns were swapped.
  mapBytes[100 * 79 + 99] = 55;
  ScratchFile map(mapBytes, "S.MAP");
  auto run = runCli({"export", file.path(), "--map", map.path()});
  ASSERT_EQ(run.status, 0) << run.err;
  // ordered_json keeps the keys in the order of the text; plain nlohmann::json would sort them and
  // the check of the key order below would mean nothing.
  auto doc = nlohmann::ordered_json::parse(run.out);
  std::vector<std::string> keys;
  for (auto it = doc.begin(); it != doc.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"format", "version", "date", "ship_classes", "weapons",
                                            "aircraft", "ships", "task_forces", "bases",
                                            "air_units", "map"}));
  EXPECT_EQ(doc["date"].dump(), R"({"minute":0,"hour":0,"day":0,"month":0,"year":0})");
  EXPECT_EQ(doc["ships"].dump(), "[]");
  EXPECT_EQ(doc["map"]["width"], 100);
  EXPECT_EQ(doc["map"]["height"], 80);
  ASSERT_EQ(doc["map"]["rows"].size(), 80u);
  EXPECT_EQ(doc["map"]["rows"][79].size(), 100u);
  EXPECT_EQ(doc["map"]["rows"][79][99], 55);
  EXPECT_EQ(doc["map"]["rows"][0][0], 0);

  // Naming a region leaves the map out even though --map is given. The whole text is compared, so
  // indentation and the final newline count too.
  run = runCli({"export", file.path(), "--map", map.path(), "--region", "bases"});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "{\n  \"format\": \"morlit-scenario\",\n  \"version\": 1,\n  \"bases\": []\n}\n");
}

// A small scenario whose references all point somewhere.
Image fixture() {
  // Fields not set here stay as the empty scenario has them, so a record becomes non-blank only
  // through the values below. The tests' expected rows and texts depend on these exact numbers.
  Image img{test::emptyScenario()};
  // The date has no number of its own but is addressed as record 1. Air unit 1 has base 107, which
  // the text export shows as ship 7, while air unit 2 has base 3, a real base.
  const struct {
    std::string_view region, key;
    int record;
    int value;
  } values[] = {
      {"ship_classes", "type", 3, 1},
      {"ships", "class", 7, 3},
      {"ships", "task_force", 7, 53},
      {"ships", "nationality", 7, 2},
      {"ships", "available", 7, 222},
      {"ships", "available", 8, 19},
      {"bases", "fuel", 3, -1},
      {"bases", "owner", 3, 11},
      {"air_units", "base", 1, 107},
      {"air_units", "base", 2, 3},
      {"task_forces", "home_base", 53, 3},
      {"task_forces", "mission", 53, 2},
      {"task_forces", "flagship", 53, 7},
      {"date", "year", 1, 41},
  };
  // The lookup result is used at once, so each row must name a region and a key that the schema
  // has.
  for (const auto& v : values)
    img.setValue(*schema::findRegion(v.region)->find(v.key), v.record, v.value);
  img.setName(field("ship_classes", "name"), 3, "Seiryu");
  // The comma and the quotes force quoting in CSV and escaping in text and diff output.
  img.setName(field("ships", "name"), 7, "Kaga, \"old\"");
  // Bytes outside printable ASCII, which the exports show as the glyphs ☺ and ░.
  img.setName(field("ships", "name"), 8, "\x01\xB0");
  img.setName(field("bases", "name"), 3, "Rabaul");
  img.setName(field("air_units", "name"), 1, "Kaga Zeros");
  return img;
}

TEST(ExportCsv, OneTableQuotedOnlyWhereNeededWithCrlf) {
  ScratchFile file(fixture().bytes);
  auto run = runCli({"export", file.path(), "--format", "csv", "--region", "ships"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Ship 7's name is wrapped in quotes with its inner quotes doubled; ship 8's glyphs need none.
  // The other ships are blank and have no row.
  EXPECT_EQ(run.out,
            "number,name,class,damage,task_force,nationality,fuel,ammunition,available,fire_level,"
            "cargo\r\n"
            "7,\"Kaga, \"\"old\"\"\",3,0,53,2,0,0,222,0,0\r\n"
            "8,☺░,0,0,0,0,0,0,19,0,0\r\n");
  run = runCli({"export", file.path(), "--format", "csv", "--region", "date"});
  EXPECT_EQ(run.out, "minute,hour,day,month,year\r\n0,0,0,0,41\r\n");
  run = runCli({"export", file.path(), "--format", "csv", "--region", "weapons", "--all"});
  // One header line and 99 weapons, blank ones included because of --all.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 100);
  EXPECT_NE(run.out.find("\r\n99,,0,0,0,0,0\r\n"), std::string::npos);
}

TEST(ExportCsv, EveryRegionIntoAFolderMadeIfMissing) {
  ScratchFile file(fixture().bytes);
  std::vector<std::uint8_t> mapBytes(layout::kMapSize, 1);
  // Row 1, column 2. A two-digit value off the diagonal shows both a swap of axes and a wrong row
  // length.
  mapBytes[100 + 2] = 42;
  ScratchFile map(mapBytes, "S.MAP");
  // Two levels, neither of them made by the test, so the export has to create both.
  const auto dir = file.dir() / "out" / "csv";
  auto run =
      runCli({"export", file.path(), "--map", map.path(), "--format", "csv", "-o", dir.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  // Each file in the folder must be byte for byte what a single-region export prints.
  for (const auto& r : schema::kRegions) {
    auto one = runCli({"export", file.path(), "--format", "csv", "--region", std::string(r.key)});
    EXPECT_EQ(slurp(dir / (std::string(r.key) + ".csv")), one.out) << r.key;
  }
  const std::string rows = slurp(dir / "map.csv");
  // A row of 100 ones is 100 digits and 99 commas, 199 characters, with the digits at even
  // positions.
  std::string one(99 * 2 + 1, ',');
  for (int x = 0; x < 100; ++x) one[2 * x] = '1';
  // The first five characters, "1,1,1", give way to "1,1,42", which makes this row 200 characters
  // long.
  std::string second = "1,1,42" + one.substr(5);
  EXPECT_EQ(rows.substr(0, 201 + 202), one + "\r\n" + second + "\r\n");
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 80);
  // Each row takes 199 + 2 = 201 bytes with its CRLF, and the second digit of 42 adds one.
  EXPECT_EQ(rows.size(), 80u * 201 + 1);

  // Several tables can't share one stream, so without a folder the command is refused before it
  // prints anything.
  run = runCli({"export", file.path(), "--format", "csv"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "morlit: " + file.path() + ": CSV of every region needs -o DIR (or --region KEY)\n");
}

TEST(ExportText, CodeTextsAndTheNamesReferencesPointTo) {
  ScratchFile file(fixture().bytes);
  const auto run = runCli({"export", file.path(), "--format", "text"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Fragments that must each occur somewhere in the output; their order is not checked. A
  // reference of 0 stands without a name, as in "class: 0", and the unnamed air unit 2 has no
  // quotes in its heading.
  const std::string expected[] = {
      "date\n  minute: 0\n  hour: 0\n  day: 0\n  month: 0\n  year: 41\n\n",
      "ship_classes 3 \"Seiryu\"\n  name: \"Seiryu\"\n  type: 1 (CV)\n  weapon_1: 0\n",
      "ships 7 \"Kaga, \\\"old\\\"\"\n  name: \"Kaga, \\\"old\\\"\"\n  class: 3 \"Seiryu\"\n"
      "  damage: 0\n  task_force: 53 (Axis TF 3)\n  nationality: 2 (Japanese Navy)\n",
      "  available: 222 (Sunk)\n",
      "ships 8 \"☺░\"\n  name: \"☺░\"\n  class: 0\n  damage: 0\n  task_force: 0 (Unassigned)\n",
      "  available: 19 (8/1943)\n",
      "task_forces 53 (Allied)\n  home_base: 3 \"Rabaul\"\n  target_base: 0\n  mission: 2 "
      "(Surface)\n",
      "  flagship: 7 \"Kaga, \\\"old\\\"\"\n",
      "bases 3 \"Rabaul\"\n  name: \"Rabaul\"\n  owner: 11 (Inactive Allied)\n  capacity: 0\n"
      "  fuel: -1\n",
      "air_units 1 \"Kaga Zeros\"\n  name: \"Kaga Zeros\"\n  aircraft: 0\n"
      "  base: 107 (ship 7 \"Kaga, \\\"old\\\"\")\n",
      "air_units 2\n  name: \"\"\n  aircraft: 0\n  base: 3 (base 3 \"Rabaul\")\n",
  };
  for (const std::string& part : expected) EXPECT_NE(run.out.find(part), std::string::npos) << part;
  EXPECT_EQ(run.out.find("ships 1\n"), std::string::npos);  // blank records are left out
}

TEST(Export, ShortFileReadsAsZeroWithAWarning) {
  ScratchFile file(std::vector<std::uint8_t>(500, 0));
  auto run = runCli({"export", file.path(), "--region", "date"});
  EXPECT_EQ(run.status, 0);
  // The warning goes to the error stream and the status stays 0, so the output itself is still
  // usable.
  EXPECT_EQ(run.err,
            "warning: " + file.path() + ": length 500 is below 39160; the rest reads as 0\n");
  EXPECT_NE(run.out.find(R"("date": {"minute":0,"hour":0,"day":0,"month":0,"year":0})"),
            std::string::npos);
}

TEST(Export, RefusesWhatIsNoScenarioAndLeavesTheOutputAlone) {
  ScratchFile file(test::emptyScenario());
  const std::string out = (file.dir() / "out.json").string();
  { std::ofstream(out) << "kept"; }
  const std::string missing = (file.dir() / "missing.dat").string();
  const std::string dir = file.dir().string();
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"export", missing, "-o", out}, "morlit: " + missing + ": No such file or directory\n"},
      {{"export", dir, "-o", out}, "morlit: " + dir + ": Is a directory\n"},
      {{"export", "/dev/null", "-o", out}, "morlit: /dev/null: not a regular file\n"},
      {{"export", file.path(), "--map", missing, "-o", out},
       "morlit: " + missing + ": No such file or directory\n"},
      {{"export", file.path(), "-o", (file.dir() / "no" / "such.json").string()},
       "morlit: " + (file.dir() / "no" / "such.json").string() + ": No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    const auto run = runCli(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    // The old content is the marker: opening the output for writing before the input was accepted
    // would have emptied it.
    EXPECT_EQ(slurp(out), "kept");
  }
  for (auto bad : {std::vector<std::string>{"--format", "xml"}, {"--region", "ports"}}) {
    auto args = std::vector<std::string>{"export", file.path(), "-o", out};
    args.insert(args.end(), bad.begin(), bad.end());
    const auto run = runCli(args);
    EXPECT_EQ(run.status, 2);
    // Only the start of the message is matched, so the list of allowed values may grow.
    EXPECT_NE(run.err.find(bad[1] + " not in {"), std::string::npos) << run.err;
    EXPECT_EQ(slurp(out), "kept");
  }
  // Written whole, with nothing left beside it.
  const auto run = runCli({"export", file.path(), "-o", out});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(slurp(out), runCli({"export", file.path()}).out);
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(file.dir())) ++files;
  // The scenario and out.json. A temporary file left behind would be a third.
  EXPECT_EQ(files, 2);
}

TEST(Export, ADeviceOrAFifoTakesTheOutputAsAStream) {
  ScratchFile file(demo::scenarioBytes(), "DEMO.DAT");
  const std::string whole = runCli({"export", file.path(), "--format", "text"}).out;
  const auto toNull = runCli({"export", file.path(), "--format", "text", "-o", "/dev/null"});
  EXPECT_EQ(toNull.status, 0);
  EXPECT_EQ(toNull.err, "");
  EXPECT_EQ(toNull.out, "");
  // A FIFO gets every byte, and stays a FIFO.
  const std::string fifo = (file.dir() / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string read;
  // Opening a FIFO for writing waits until someone opens it for reading, so the reader needs its
  // own thread, started before the export. Its slurp ends when the writing side is closed.
  std::thread reader([&] { read = slurp(fifo); });
  const auto toFifo = runCli({"export", file.path(), "--format", "text", "-o", fifo});
  // The join must come before the string is looked at, as the other thread writes it.
  reader.join();
  EXPECT_EQ(toFifo.status, 0);
  EXPECT_EQ(toFifo.err, "");
  EXPECT_EQ(read, whole);
  // An export that renamed a finished file over the path would have left a regular file here.
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

// Status 0 means no difference, 1 a difference and 2 trouble, so a script can tell a changed file
// from one that couldn't be read.
TEST(DiffCommand, StatusAndOutputAsDiffHasThem) {
  Image older = fixture();
  Image newer = older;
  newer.setValue(field("ships", "damage"), 7, 30);
  ScratchFile a(older.bytes, "A.DAT"), b(newer.bytes, "B.DAT");
  auto run = runCli({"diff", a.path(), b.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "ships 7 \"Kaga, \\\"old\\\"\": damage 0 -> 30\n");
  run = runCli({"diff", a.path(), b.path(), "--format", "json"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(
      run.out,
      "[\n  {\"region\":\"ships\",\"number\":7,\"field\":\"damage\",\"old\":0,\"new\":30}\n]\n");
  run = runCli({"diff", a.path(), a.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  // With no difference, JSON still gives a valid document, an empty array, where text gives
  // nothing.
  run = runCli({"diff", a.path(), a.path(), "--format", "json"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "[]\n");

  ScratchFile m1(std::vector<std::uint8_t>(layout::kMapSize, 0), "A.MAP");
  auto cells = m1.bytes();
  // Row 34, column 12; the report names the column first, as "12,34".
  cells[34 * 100 + 12] = 7;
  ScratchFile m2(cells, "B.MAP");
  run = runCli({"diff", "--map", m1.path(), m2.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "map 12,34: 0 -> 7\n");

  const std::string missing = (a.dir() / "none").string();
  run = runCli({"diff", a.path(), missing});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "morlit: " + missing + ": No such file or directory\n");
  run = runCli({"diff", a.dir().string(), a.path()});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "morlit: " + a.dir().string() + ": Is a directory\n");
  run = runCli({"diff", a.path(), b.path(), "--format", "xml"});
  EXPECT_EQ(run.status, 2);
  // A single file leaves nothing to compare with, which counts as wrong usage.
  run = runCli({"diff", a.path()});
  EXPECT_EQ(run.status, 2);
}

}  // namespace
}  // namespace morlit
