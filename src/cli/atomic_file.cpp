/*
 * Replaces a file in one step: the bytes go to a uniquely named temporary file, which gets its
 * permissions, is closed and is then renamed to the target. Each failure before the rename
 * succeeds removes the temporary file and reports the system's reason.
 */
#include "cli/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace morlit::cli {

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string& error) {
  const std::filesystem::path target(path);
  const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
  // Beside the target, since rename cannot cross file systems: "out/a.svg" gives
  // "out/.a.svg.XXXXXX".
  std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  // Takes the error as a value, because close and unlink may overwrite errno.
  const auto fail = [&](int err) {
    ::close(fd);
    ::unlink(temp.c_str());
    error = std::strerror(err);
    return false;
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(n < 0 ? errno : EIO);
    done += static_cast<std::size_t>(n);
  }
  // mkstemp makes the file private; a picture is for anyone to read.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // With a umask of 022 this gives 0644.
  if (::fchmod(fd, 0666 & ~mask) != 0) return fail(errno);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    error = std::strerror(err);
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    error = std::strerror(err);
    return false;
  }
  return true;
}

}  // namespace morlit::cli
