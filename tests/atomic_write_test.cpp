#include "scenario/atomic_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "support.h"

namespace morlit {
namespace {

using Bytes = std::vector<std::uint8_t>;

mode_t modeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(AtomicWrite, ReplacesWholeKeepingThePermissions) {
  test::ScratchFile f(Bytes{1, 2, 3}, "S.DAT");
  ::chmod(f.path().c_str(), 0640);
  std::string error;
  ASSERT_TRUE(atomic::writeFile(f.path(), Bytes{9, 8}, atomic::Mode::kReplace, error)) << error;
  EXPECT_EQ(f.bytes(), (Bytes{9, 8}));
  EXPECT_EQ(modeOf(f.path()), 0640u);
  EXPECT_EQ(test::folderNames(f.dir()), (std::vector<std::string>{"S.DAT"}));

  // A new file takes the permissions of the one it is like.
  const std::string copy = f.path() + ".bak";
  ASSERT_TRUE(atomic::writeFile(copy, Bytes{7}, atomic::Mode::kReplace, error, f.path()));
  EXPECT_EQ(modeOf(copy), 0640u);
}

// A rename would put the file in place of a FIFO, a device or a folder: any
// -o, a backup, an import, a merge. Only a regular file is replaced.
TEST(AtomicWrite, ReplacesOnlyARegularFile) {
  test::ScratchFile f(Bytes{1, 2, 3}, "S.DAT");
  const std::string fifo = (f.dir() / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string folder = (f.dir() / "folder").string();
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  const std::string link = (f.dir() / "to-pipe").string();
  ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);
  struct Case {
    std::string path;
    std::string error;
  } cases[] = {
      {fifo, "not a regular file"},
      {link, "not a regular file"},
      {folder, "Is a directory"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(atomic::writeFile(c.path, Bytes{9}, atomic::Mode::kReplace, error)) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was replaced";
  EXPECT_EQ(test::folderNames(f.dir()),
            (std::vector<std::string>{"S.DAT", "folder", "pipe", "to-pipe"}));
}

// Import and export -o through a link change the file it names, so the link
// a designer keeps (a scenario in another folder) stays a link.
TEST(AtomicWrite, ReplacesTheFileALinkNamesAndKeepsTheLink) {
  test::ScratchFile f(Bytes{1, 2, 3}, "S.DAT");
  const std::string link = f.path() + ".link";
  ASSERT_EQ(::symlink("S.DAT", link.c_str()), 0);
  std::string error;
  ASSERT_TRUE(atomic::writeFile(link, Bytes{9}, atomic::Mode::kReplace, error)) << error;
  EXPECT_EQ(f.bytes(), (Bytes{9}));
  struct stat st {};
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(test::folderNames(f.dir()), (std::vector<std::string>{"S.DAT", "S.DAT.link"}));
}

TEST(AtomicWrite, CreateNeverReplaces) {
  test::ScratchFile f(Bytes{1, 2, 3}, "S.DAT");
  std::string error;
  EXPECT_FALSE(atomic::writeFile(f.path(), Bytes{9}, atomic::Mode::kCreate, error));
  EXPECT_EQ(error, "File exists");
  EXPECT_EQ(f.bytes(), (Bytes{1, 2, 3}));
  EXPECT_EQ(test::folderNames(f.dir()), (std::vector<std::string>{"S.DAT"}));
}

TEST(AtomicWrite, AFailureAtAnyStepLeavesTheFileWholeAndNoTemporaryFile) {
  for (auto step : {atomic::Step::kWrite, atomic::Step::kSync, atomic::Step::kPlace}) {
    for (auto mode : {atomic::Mode::kReplace, atomic::Mode::kCreate}) {
      SCOPED_TRACE(static_cast<int>(step) * 10 + static_cast<int>(mode));
      test::ScratchFile f(Bytes{1, 2, 3}, "S.DAT");
      const std::string target = mode == atomic::Mode::kReplace ? f.path() : f.path() + ".new";
      atomic::failNext(step, ENOSPC);
      std::string error;
      EXPECT_FALSE(atomic::writeFile(target, Bytes(5000, 4), mode, error));
      EXPECT_EQ(error, "No space left on device");
      EXPECT_EQ(f.bytes(), (Bytes{1, 2, 3}));
      EXPECT_EQ(test::folderNames(f.dir()), (std::vector<std::string>{"S.DAT"}));
      // The failure was for one write only.
      EXPECT_TRUE(atomic::writeFile(target, Bytes{6}, mode, error)) << error;
    }
  }
}

}  // namespace
}  // namespace morlit
