/*
 * Lets tests drive an editor without a terminal and compare what it drew and wrote. Scripted
 * batches of keys feed wait() and poll() until the script runs out, screen readers turn cells back
 * into text and colours, and scratch files give each test its own folder on disk. The byte helpers
 * reduce two file images to a map of changed offsets. The rest runs a test body without root's
 * rights and counts open files.
 */
#include "support.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "scenario/layout.h"

namespace morlit::test {

// One call makes one batch, which must hold at least one key because wait() takes its first key
// without checking for none.
ScriptedKeyboard& ScriptedKeyboard::type(std::string_view text) {
  std::deque<Key> batch;
  for (char c : text) batch.push_back(Key{static_cast<std::uint8_t>(c), 0});
  batches_.push_back(std::move(batch));
  return *this;
}

ScriptedKeyboard& ScriptedKeyboard::key(Key k) {
  batches_.push_back({k});
  return *this;
}

// Looks only at the batch under way, so keys of later batches stay unseen until wait() starts
// them.
std::optional<Key> ScriptedKeyboard::poll() {
  if (current_.empty()) return std::nullopt;
  Key k = current_.front();
  current_.pop_front();
  return k;
}

// The count and the cursor are stored before the throw, so after a script ends lastCursor() tells
// where the editor was waiting.
Key ScriptedKeyboard::wait(CursorHint cursor) {
  ++waits_;
  lastCursor_ = cursor;
  if (current_.empty()) {
    if (batches_.empty()) throw OutOfKeys{};
    current_ = std::move(batches_.front());
    batches_.pop_front();
  }
  return *poll();
}

std::string text(const Screen& s, int row, int col, int len) {
  std::string out;
  for (int c = col; c < col + len && c < kCols; ++c)
    out.push_back(static_cast<char>(s.at(row, c).ch));
  return out;
}

std::string rowText(const Screen& s, int row) {
  std::string t = text(s, row, 0, kCols);
  // A blank row gives npos, and npos + 1 wraps to 0, so the result is empty.
  return t.substr(0, t.find_last_not_of(' ') + 1);
}

std::uint8_t colourAt(const Screen& s, int row, int col) { return s.at(row, col).attr; }

bool textIs(const Screen& s, int row, int col, std::string_view expected, std::uint8_t attr) {
  if (text(s, row, col, static_cast<int>(expected.size())) != expected) return false;
  for (int c = col; c < col + static_cast<int>(expected.size()); ++c)
    if (s.at(row, c).attr != attr) return false;
  return true;
}

ScratchFile::ScratchFile(std::vector<std::uint8_t> bytes, std::string name) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "morlit-test-XXXXXX").string();
  // mkdtemp writes the unique name over the X's in tmpl, so it needs a writable buffer.
  dir_ = ::mkdtemp(tmpl.data());
  path_ = (dir_ / name).string();
  write(path_, bytes);
}

void ScratchFile::write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

ScratchFile::~ScratchFile() {
  std::error_code ec;
  // A test may have taken away the folder's permissions; without them back, remove_all could not
  // empty it. The error code keeps the destructor from throwing.
  std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
  std::filesystem::remove_all(dir_, ec);
}

std::vector<std::uint8_t> ScratchFile::bytes() const { return fileBytes(path_); }

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> folderNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void ScratchFile::poke(std::uint32_t offset, std::vector<std::uint8_t> bytes) {
  // Opening for both reading and writing keeps the file's other bytes; out alone would truncate
  // it.
  std::fstream f(path_, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(offset);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> withNul(std::string_view text) {
  auto b = bytesOf(text);
  b.push_back(0);
  return b;
}

std::map<std::uint32_t, std::uint8_t> bytesAt(std::uint32_t offset,
                                              const std::vector<std::uint8_t>& bytes) {
  std::map<std::uint32_t, std::uint8_t> out;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    out[offset + static_cast<std::uint32_t>(i)] = bytes[i];
  return out;
}

std::map<std::uint32_t, std::uint8_t> changes(const std::vector<std::uint8_t>& before,
                                              const std::vector<std::uint8_t>& after) {
  std::map<std::uint32_t, std::uint8_t> out;
  // Walks only `after`, so bytes lost from a shortened file are not reported; compare the sizes as
  // well.
  for (std::size_t i = 0; i < after.size(); ++i)
    if (i >= before.size() || before[i] != after[i]) out[static_cast<std::uint32_t>(i)] = after[i];
  return out;
}

std::vector<std::uint8_t> distinctScenario() {
  auto b = emptyScenario();
  // Values run from 128 to 224 and start over every 97 bytes: offset 96 holds 224, offset 97 holds
  // 128.
  for (std::size_t o = 0; o < b.size(); ++o) b[o] = static_cast<std::uint8_t>(0x80 + o % 97);
  return b;
}

namespace {
constexpr uid_t kNobody = 65534;
}  // namespace

void asUnprivileged(const std::function<void()>& body) {
  if (::geteuid() != 0) {
    body();
    return;
  }
  // Output still buffered here would be copied into the child and printed twice.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The user is changed last, since after that the process may no longer change its groups.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      std::fputs("cannot become nobody\n", stderr);
      std::_Exit(2);
    }
    body();
    std::fflush(nullptr);
    // Leaves without running the parent's exit handlers; the exit code carries the child's result
    // to the parent.
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged child failed (its report is above)";
}

void giveToUnprivileged(const ScratchFile& file) {
  ::chmod(file.dir().c_str(), 0755);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(file.path().c_str(), kNobody, kNobody), 0);
  }
}

int openFileCount() {
  // The count includes the handle the iterator itself opens, so compare two counts and don't rely
  // on one alone.
  return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                        std::filesystem::directory_iterator{}));
}

std::vector<std::uint8_t> emptyScenario() {
  return std::vector<std::uint8_t>(layout::kScenarioSize, 0);
}

}  // namespace morlit::test
