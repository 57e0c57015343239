// One writer at a time: who waits for whom, and that a lock always holds the
// file its path names. Locks by open file description conflict within one
// process too, so one test process can play both sides.
#include "scenario/file_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support.h"

namespace morlit {
namespace {

namespace fs = std::filesystem;
using filelock::Role;
using filelock::Status;
using namespace std::chrono_literals;

Status takeNow(const std::string& path, Role role) {
  filelock::Lock lock;
  return filelock::take(path, role, lock, 0ms);
}

struct stat statOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st;
}

TEST(FileLock, WhoWaitsForWhom) {
  struct Case {
    Role holder;
    Role comer;
    Status got;
  };
  // A tool waits for a tool (here not at all, so it is busy at once); an
  // editor is never waited for.
  const Case cases[] = {
      {Role::kEditor, Role::kTool, Status::kEditor},
      {Role::kEditor, Role::kEditor, Status::kEditor},
      {Role::kTool, Role::kTool, Status::kBusy},
      {Role::kTool, Role::kEditor, Status::kBusy},
  };
  for (const Case& c : cases) {
    test::ScratchFile file(16, "S.DAT");
    filelock::Lock held;
    ASSERT_EQ(filelock::take(file.path(), c.holder, held), Status::kTaken);
    EXPECT_EQ(takeNow(file.path(), c.comer), c.got);
    held.release();
    EXPECT_EQ(takeNow(file.path(), c.comer), Status::kTaken);
  }
}

TEST(FileLock, AnEditorIsRefusedAtOnceWhateverTheWait) {
  test::ScratchFile file(16, "S.DAT");
  filelock::Lock editor;
  ASSERT_EQ(filelock::take(file.path(), Role::kEditor, editor), Status::kTaken);
  filelock::Lock tool;
  // With the full wait: an editor's hold is not waited out.
  EXPECT_EQ(filelock::take(file.path(), Role::kTool, tool), Status::kEditor);
  EXPECT_FALSE(tool.held());
}

TEST(FileLock, LeavesNoFileAndNoByteChanged) {
  test::ScratchFile file(std::vector<std::uint8_t>{1, 2, 3}, "S.DAT");
  {
    filelock::Lock lock;
    ASSERT_EQ(filelock::take(file.path(), Role::kEditor, lock), Status::kTaken);
    EXPECT_EQ(test::folderNames(file.dir()), std::vector<std::string>{"S.DAT"});
  }
  EXPECT_EQ(test::folderNames(file.dir()), std::vector<std::string>{"S.DAT"});
  EXPECT_EQ(file.bytes(), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(FileLock, NothingToHoldWhereThePathNamesNoFile) {
  test::ScratchFile file(16, "S.DAT");
  EXPECT_EQ(takeNow((file.dir() / "NONE.DAT").string(), Role::kTool), Status::kNoFile);
  EXPECT_EQ(takeNow(file.dir().string(), Role::kEditor), Status::kNoFile);
}

TEST(FileLock, ALockDoesNotHoldAFileRenamedOverItsOwn) {
  test::ScratchFile file(16, "S.DAT");
  filelock::Lock editor;
  ASSERT_EQ(filelock::take(file.path(), Role::kEditor, editor), Status::kTaken);
  test::ScratchFile::write(file.dir() / "NEW", std::vector<std::uint8_t>(16, 9));
  fs::rename(file.dir() / "NEW", file.path());
  // The old file's lock says nothing of the new one.
  filelock::Lock tool;
  EXPECT_EQ(filelock::take(file.path(), Role::kTool, tool, 0ms), Status::kTaken);
  const struct stat now = statOf(file.path());
  EXPECT_TRUE(tool.holds(now.st_dev, now.st_ino));
}

TEST(FileLock, TheRunsHoldFollowsTheFileItsPathNames) {
  test::ScratchFile file(16, "S.DAT");
  ASSERT_EQ(filelock::hold(file.path()), Status::kTaken);
  const struct stat old = statOf(file.path());
  EXPECT_EQ(filelock::adopt(file.path(), old.st_dev, old.st_ino), filelock::Adopted::kSame);

  test::ScratchFile::write(file.dir() / "NEW", std::vector<std::uint8_t>(16, 9));
  fs::rename(file.dir() / "NEW", file.path());
  EXPECT_EQ(takeNow(file.path(), Role::kTool), Status::kTaken) << "the new file is not held yet";
  const struct stat now = statOf(file.path());
  EXPECT_EQ(filelock::adopt(file.path(), now.st_dev, now.st_ino), filelock::Adopted::kMoved);
  EXPECT_EQ(filelock::adopt(file.path(), now.st_dev, now.st_ino), filelock::Adopted::kSame);
  EXPECT_EQ(takeNow(file.path(), Role::kTool), Status::kEditor);

  filelock::release(file.path());
  EXPECT_EQ(filelock::adopt(file.path(), now.st_dev, now.st_ino), filelock::Adopted::kNoHold);
  EXPECT_EQ(takeNow(file.path(), Role::kTool), Status::kTaken);
}

TEST(FileLock, TheRunHoldsAFileOnceByEveryNameItIsGiven) {
  test::ScratchFile file(16, "S.DAT");
  const std::string other = (file.dir() / "." / "S.DAT").string();
  ASSERT_EQ(filelock::hold(file.path()), Status::kTaken);
  // The map editor given the scenario's own file, by another name: the run
  // holds it already.
  EXPECT_EQ(filelock::hold(other), Status::kTaken);
  filelock::release(other);
  EXPECT_EQ(takeNow(file.path(), Role::kTool), Status::kEditor);
  filelock::release(file.path());
  EXPECT_EQ(takeNow(file.path(), Role::kTool), Status::kTaken);
}

TEST(FileLock, AnotherEditorsHoldIsNotTheRuns) {
  test::ScratchFile file(16, "S.DAT");
  filelock::Lock elsewhere;
  ASSERT_EQ(filelock::take(file.path(), Role::kEditor, elsewhere), Status::kTaken);
  EXPECT_EQ(filelock::hold(file.path()), Status::kEditor);
  // Refused holds need no release, and leave the other one in place.
  EXPECT_EQ(takeNow(file.path(), Role::kTool), Status::kEditor);
}

}  // namespace
}  // namespace morlit
