// `morlit palette`: the GIMP palette of every code, labels, and the CSV that
// --palette reads back; its refusals.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "cli/map_picture.h"
#include "cli_support.h"
#include "support.h"

namespace morlit {
namespace {

namespace mp = mappicture;
using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;
using test::runCli;

Bytes bytes(std::string_view s) { return {s.begin(), s.end()}; }
std::string text(const Bytes& b) { return {b.begin(), b.end()}; }

// getline drops the newline it splits on, so output that ends in a newline gives no empty last
// element. The exact row counts below rely on that.
std::vector<std::string> lines(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Checks the text in two ways: a few rows spelled out, then each code's row parsed and compared
// with the default palette.
TEST(Palette, AGimpPaletteOfEveryCode) {
  const auto run = runCli({"palette"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const auto got = lines(run.out);
  // Four header lines come before the codes, so code n is at index 4 + n. A wrong count has to
  // stop the test here, since the lines below index up to 259.
  ASSERT_EQ(got.size(), 4u + 256u);
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 6),
            (std::vector<std::string>{"GIMP Palette", "Name: MORLIT terrain", "Columns: 16", "#",
                                      " 11  42  91\tcode 0", " 37  99 168\tcode 1"}));
  EXPECT_EQ(got[4 + 51], "200 200 200\tcode 51");
  const mp::Palette p = mp::defaultPalette();
  // Colour numbers are padded to three characters, as in " 11  42  91". The pattern insists on
  // that width, and std::stoi skips the leading spaces.
  const std::regex line("([ 0-9]{3}) ([ 0-9]{3}) ([ 0-9]{3})\tcode ([0-9]+)");
  for (int code = 0; code < 256; ++code) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(got[static_cast<std::size_t>(4 + code)], m, line)) << code;
    EXPECT_EQ(std::stoi(m[4]), code);
    EXPECT_EQ((mp::Rgb{static_cast<std::uint8_t>(std::stoi(m[1])),
                       static_cast<std::uint8_t>(std::stoi(m[2])),
                       static_cast<std::uint8_t>(std::stoi(m[3]))}),
              p.colour[code]);
  }
}

TEST(Palette, LabelsAndCsvThatPaletteReadsBack) {
  // The rows are out of code order, mix upper and lower case hex, and include a label with a
  // comma, which must be quoted in CSV.
  test::ScratchFile own(bytes("51,#0A0B0C,airfield\n7,#ffffff,\"reef, outer\"\n"), "own.csv");
  auto run = runCli({"palette", "--palette", own.path()});
  EXPECT_EQ(run.status, 0);
  const auto gpl = lines(run.out);
  EXPECT_EQ(gpl[4 + 7], "255 255 255\tcode 7 reef, outer");
  EXPECT_EQ(gpl[4 + 51], " 10  11  12\tcode 51 airfield");

  const std::string out = (own.dir() / "copy.csv").string();
  run = runCli({"palette", "--palette", own.path(), "--format", "csv", "-o", out});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out + run.err, "");
  const std::string csv = text(test::fileBytes(out));
  const auto rows = lines(csv);
  ASSERT_EQ(rows.size(), 256u);
  // The CSV has no header, so row n is code n. A code without a label gets no trailing comma, and
  // hex is written in lower case whatever the input used.
  EXPECT_EQ(rows[0], "0,#0b2a5b");
  EXPECT_EQ(rows[7], "7,#ffffff,\"reef, outer\"");
  EXPECT_EQ(rows[51], "51,#0a0b0c,airfield");
  std::string error;
  const auto back = mp::parsePalette(csv, error);
  ASSERT_TRUE(back) << error;
  // The CSV given names only codes 7 and 51. The other 254 must come through with their default
  // colours and empty changes to their labels.
  mp::Palette want = mp::defaultPalette();
  want.colour[7] = {255, 255, 255};
  want.colour[51] = {10, 11, 12};
  want.label[7] = "reef, outer";
  want.label[51] = "airfield";
  EXPECT_EQ(back->colour, want.colour);
  EXPECT_EQ(back->label, want.label);
  EXPECT_EQ(test::folderNames(own.dir()), (Names{"copy.csv", "own.csv"}));
}

TEST(Palette, Refusals) {
  test::ScratchFile bad(bytes("1,blue\n"), "bad.csv");
  const std::string none = (bad.dir() / "none.csv").string();
  // The folder NODIR does not exist, so it is opening the output that fails, not reading a
  // palette.
  const std::string noDir = (bad.dir() / "NODIR" / "p.gpl").string();
  struct Case {
    std::vector<std::string> args;
    std::string err;  // its first line
  } cases[] = {
      {{"palette", "--palette", none}, "morlit: " + none + ": No such file or directory"},
      {{"palette", "--palette", bad.path()},
       "morlit: " + bad.path() + ": line 1: colour \"blue\" is not #rrggbb"},
      {{"palette", "-o", noDir}, "morlit: " + noDir + ": No such file or directory"},
      {{"palette", "--format", "aco"}, "morlit: --format: aco not in {gpl,csv}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const auto run = runCli(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(lines(run.err).at(0), c.err);
  }
  // The folder is shared by the cases, so this one look at the end shows that none of them left a
  // file behind.
  EXPECT_EQ(test::folderNames(bad.dir()), (Names{"bad.csv"}));
}

}  // namespace
}  // namespace morlit
