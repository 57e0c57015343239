// `morlit new`: blank files, never one over another.
#include <gtest/gtest.h>

#include "cli_support.h"
#include "scenario/layout.h"
#include "support.h"

namespace morlit {
namespace {

using Names = std::vector<std::string>;

TEST(New, CreatesBlankFilesAndNeverReplacesOne) {
  const std::vector<std::uint8_t> mine{1, 2, 3};
  struct Case {
    const char* what;
    std::vector<std::string> args;  // names in the scratch folder
    const char* existing;           // a file there before, holding `mine`
    int status;
    const char* err;
    Names after;
  } cases[] = {
      {"scenario", {"S.DAT"}, nullptr, 0, "", {"S.DAT"}},
      {"scenario and map", {"S.DAT", "--map", "S.MAP"}, nullptr, 0, "", {"S.DAT", "S.MAP"}},
      {"scenario exists",
       {"S.DAT", "--map", "S.MAP"},
       "S.DAT",
       1,
       "morlit: $/S.DAT: exists already; not replaced\n",
       {"S.DAT"}},
      {"map exists",
       {"S.DAT", "--map", "S.MAP"},
       "S.MAP",
       1,
       "morlit: $/S.MAP: exists already; not replaced\n",
       {"S.MAP"}},
      {"a missing folder",
       {"no/S.DAT"},
       nullptr,
       2,
       "morlit: $/no/S.DAT: No such file or directory\n",
       {}},
      {"map in a missing folder",
       {"S.DAT", "--map", "no/S.MAP"},
       nullptr,
       2,
       "morlit: $/no/S.MAP: No such file or directory\n",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScratchFile scratch(0, "unused");
    const auto dir = scratch.dir();
    // Only the scratch folder is wanted; its own file would otherwise show up in the listing
    // compared below.
    std::filesystem::remove(scratch.path());
    if (c.existing) test::ScratchFile::write(dir / c.existing, mine);
    std::vector<std::string> args{"new"};
    // "no/S.DAT" becomes a path under a folder that was never made, which gives the status 2
    // cases.
    for (const std::string& a : c.args) args.push_back(a == "--map" ? a : (dir / a).string());
    const test::CliRun run = test::runCli(args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    std::string err = c.err;
    // Cases that expect no message have no "$", and replace() at npos would throw.
    if (auto at = err.find('$'); at != std::string::npos) err.replace(at, 1, dir.string());
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(test::folderNames(dir), c.after);
    for (const std::string& name : c.after) {
      const auto bytes = test::fileBytes(dir / name);
      // The null test must come first, as a std::string cannot be compared with a null pointer.
      if (c.existing && name == c.existing) {
        EXPECT_EQ(bytes, mine) << name;
      } else {
        // Reached only in the two cases that succeed.
        const std::size_t size = name == "S.MAP" ? layout::kMapSize : layout::kScenarioSize;
        EXPECT_EQ(bytes, std::vector<std::uint8_t>(size, 0)) << name;
      }
    }
  }
}

}  // namespace
}  // namespace morlit
