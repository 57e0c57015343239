/*
 * Opens regular files and writes whole buffers, hiding interrupted calls from the caller.
 */
#include "scenario/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace morlit {

int openRegularFile(const std::string& path, int flags, int& err) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    err = errno;
    return -1;
  }
  struct stat st {};
  // The type is checked on the open descriptor, not the path, so the file tested is the one
  // returned.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    err = S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
    ::close(fd);
    return -1;
  }
  const int fl = ::fcntl(fd, F_GETFL);
  // Non-blocking mode was only for the open; later reads and writes expect a blocking descriptor.
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // A short write moves the start forward, and the next pass sends the rest.
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace morlit
