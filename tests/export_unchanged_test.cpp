// The JSON and text exports stay as they were, byte for byte: git's textconv
// and designers' scripts compare them across versions. The demo's are kept
// whole in tests/exports; those of random files, large and unreadable, as a
// digest and a length.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "cli_support.h"
#include "demo.h"
#include "scenario/layout.h"
#include "support.h"

namespace morlit {
namespace {

using test::ScratchFile;

std::string kept(const std::string& name) {
  std::ifstream in(std::string(MORLIT_EXPORTS_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), {}};
}

// FNV-1a, 64 bits: enough to tell one output from another.
std::uint64_t digest(const std::string& text) {
  std::uint64_t h = 0xcbf29ce484222325u;
  for (unsigned char c : text) h = (h ^ c) * 0x100000001b3u;
  return h;
}

std::vector<std::uint8_t> randomBytes(std::uint32_t seed, std::size_t n) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> v(n);
  for (auto& b : v) b = static_cast<std::uint8_t>(rng());
  return v;
}

TEST(ExportUnchanged, TheDemoAsKept) {
  ScratchFile scenario(demo::scenarioBytes(), "DEMO.DAT");
  const std::string map = (scenario.dir() / "DEMO.MAP").string();
  ScratchFile::write(map, demo::mapBytes());
  struct Case {
    const char* format;
    const char* kept;
  };
  for (const Case c : {Case{"json", "demo.json"}, Case{"text", "demo.txt"}}) {
    SCOPED_TRACE(c.format);
    const auto run = test::runCli({"export", scenario.path(), "--map", map, "--format", c.format});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, kept(c.kept));
  }
}

TEST(ExportUnchanged, RandomFilesAsBefore) {
  // A whole file and map, and a short one whose last regions read as blank.
  ScratchFile whole(randomBytes(1943, layout::kScenarioSize), "R.DAT");
  const std::string map = (whole.dir() / "R.MAP").string();
  ScratchFile::write(map, randomBytes(1944, layout::kMapSize));
  ScratchFile cut(randomBytes(1945, 20000), "S.DAT");
  const std::string shortWarning =
      "warning: " + cut.path() + ": length 20000 is below 39160; the rest reads as 0\n";
  struct Case {
    std::vector<std::string> args;
    std::size_t length;
    std::uint64_t digest;
  };
  const Case cases[] = {
      {{"export", whole.path(), "--map", map, "--all"}, 260983, 7092715598894591957u},
      {{"export", whole.path(), "--map", map, "--all", "--format", "text"},
       343466,
       4432054957122598094u},
      {{"export", cut.path(), "--map", map}, 200858, 4351329133966326162u},
      {{"export", cut.path(), "--format", "text"}, 235685, 9758048319186181534u},
      {{"export", whole.path(), "--region", "date"}, 119, 11949380268813858187u},
      {{"export", whole.path(), "--region", "ships", "--map", map, "--format", "text"},
       132356,
       3971041502213069482u},
      {{"export", cut.path(), "--region", "air_units", "--all"}, 26108, 11179708261640197407u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.at(1).substr(c.args.at(1).rfind('/') + 1) + " " + c.args.at(2) + " ...");
    const auto run = test::runCli(c.args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, c.args.at(1) == cut.path() ? shortWarning : "");
    EXPECT_EQ(run.out.size(), c.length);
    EXPECT_EQ(digest(run.out), c.digest);
  }
}

}  // namespace
}  // namespace morlit
