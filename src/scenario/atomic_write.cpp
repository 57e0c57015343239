#include "scenario/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "scenario/regular_file.h"

namespace morlit::atomic {

namespace {

Step injectedStep = Step::kNone;
int injectedError = 0;

// Whether the injected failure is due at `step`; it then fails once only.
bool injected(Step step) {
  if (injectedStep != step) return false;
  injectedStep = Step::kNone;
  errno = injectedError;
  return true;
}

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool writeTemp(int fd, std::span<const std::uint8_t> bytes) {
  return !injected(Step::kWrite) && writeAll(fd, bytes);
}

// The permissions and owner the new file takes: those of the file it
// replaces, else of `like`, else what a plain creation would give.
void takeOwnership(int fd, const std::string& path, const std::string& like) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 || (!like.empty() && ::stat(like.c_str(), &st) == 0)) {
    // Root can hand the file on; anyone else keeps it, which is no failure.
    [[maybe_unused]] const int handed = ::fchown(fd, st.st_uid, st.st_gid);
    ::fchmod(fd, st.st_mode & 07777);
    return;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
}

bool place(const std::string& temp, const std::string& path, Mode mode) {
  if (injected(Step::kPlace)) return false;
  if (mode == Mode::kReplace) return ::rename(temp.c_str(), path.c_str()) == 0;
  // link() never replaces: a file made meanwhile under that name stays.
  if (::link(temp.c_str(), path.c_str()) != 0) return false;
  ::unlink(temp.c_str());
  return true;
}

}  // namespace

std::string resolved(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string out(real);
  std::free(real);
  return out;
}

void failNext(Step step, int err) {
  injectedStep = step;
  injectedError = err;
}

bool writeFile(const std::string& name, std::span<const std::uint8_t> bytes, Mode mode,
               std::string& error, const std::string& like) {
  const std::string path = mode == Mode::kReplace ? resolved(name) : name;
  // The rename would put a regular file in place of whatever is there: a
  // device, a FIFO or a folder is no file to replace.
  struct stat there {};
  if (mode == Mode::kReplace && ::stat(path.c_str(), &there) == 0 && !S_ISREG(there.st_mode)) {
    error = S_ISDIR(there.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    return false;
  }
  const std::string folder = folderOf(path);
  const auto slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temp = folder + "/." + base + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  takeOwnership(fd, mode == Mode::kReplace ? path : std::string(), like);
  bool ok = writeTemp(fd, bytes) && !injected(Step::kSync) && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && !place(temp, path, mode)) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    error = std::strerror(err);
    return false;
  }
  // The rename itself reaches the disk with its folder.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace morlit::atomic
