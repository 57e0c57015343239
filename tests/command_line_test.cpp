// The top level of the command line: what it asks of the full-screen editor.
#include <gtest/gtest.h>

#include "cli_support.h"
#include "scenario/file_lock.h"
#include "support.h"

namespace morlit {
namespace {

TEST(CommandLine, ScenarioAndNoBackupGoToTheEditor) {
  test::ScratchFile f(10, "DEMO.DAT");
  // The flag is tried on both sides of the file name, since either order must give the same run.
  struct Case {
    std::vector<std::string> args;
    bool noBackup;
  } cases[] = {
      {{f.path()}, false},
      {{"--no-backup", f.path()}, true},
      {{f.path(), "--no-backup"}, true},
  };
  for (const auto& c : cases) {
    const test::CliRun run = test::runCli(c.args);
    EXPECT_EQ(run.status, -1);
    EXPECT_EQ(run.scenario, f.path());
    EXPECT_EQ(run.noBackup, c.noBackup);
    // Joining the two streams lets one comparison fail on text in either.
    EXPECT_EQ(run.out + run.err, "");
    // The editor would hold it from here on.
    filelock::release(f.path());
  }
  // No arguments: the file prompt, as ever.
  const test::CliRun none = test::runCli({});
  EXPECT_EQ(none.status, -1);
  EXPECT_EQ(none.scenario, "");
}

TEST(CommandLine, ANameThatFailsTheFileCheckIsRefusedBeforeTheScreen) {
  test::ScratchFile f(10, "DEMO.DAT");
  // A folder, a name with no file and a device all get the same refusal. The std::string around
  // the last keeps the list of one type, which the loop needs to deduce it.
  for (const std::string& name :
       {f.dir().string(), f.dir().string() + "/MISSING.DAT", std::string("/dev/null")}) {
    const test::CliRun run = test::runCli({name});
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "morlit: " + name + ": no such ordinary file\n");
  }
  const test::CliRun two = test::runCli({f.path(), f.path()});
  EXPECT_EQ(two.status, 2);
  // Only the first line is compared, so the usage text after it can change without failing this.
  EXPECT_EQ(two.err.substr(0, two.err.find('\n')),
            "morlit: The following argument was not expected: " + f.path());
}

TEST(CommandLine, AScenarioAnotherEditorHoldsIsRefusedBeforeTheScreen) {
  test::ScratchFile f(10, "DEMO.DAT");
  filelock::Lock editor;
  // The test holds the lock itself, in the process that runs the command line, so the refusal must
  // work within one process too.
  ASSERT_EQ(filelock::take(f.path(), filelock::Role::kEditor, editor), filelock::Status::kTaken);
  const test::CliRun run = test::runCli({f.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "morlit: " + f.path() + ": open in another editor\n");
  editor.release();
  // The same arguments now reach the editor, so the lock alone caused the refusal.
  EXPECT_EQ(test::runCli({f.path()}).status, -1);
  filelock::release(f.path());
}

// A mistyped command is named as such, not as a word after a scenario.
TEST(CommandLine, AMistypedCommandIsNamed) {
  const test::CliRun run = test::runCli({"exprot", "DEMO.DAT"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  // Compared whole: a command added to the list or reordered there has to be changed here too.
  EXPECT_EQ(run.err,
            "morlit: exprot: no such command (export, diff, import, new, check, forces, map, "
            "merge, palette, schema, completion) or scenario file\n"
            "Usage: morlit [OPTIONS] [SCENARIO]\n"
            "       morlit COMMAND [OPTIONS] ...\n"
            "Try 'morlit --help' for more.\n");
}

}  // namespace
}  // namespace morlit
