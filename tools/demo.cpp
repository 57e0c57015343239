#include "demo.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "scenario/regular_file.h"

namespace morlit::demo {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Creates `path` with `bytes`, unless something of that name exists.
// Returns whether it wrote; throws std::system_error when it cannot.
bool writeNew(const std::filesystem::path& path, const Bytes& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    throw std::system_error(errno, std::generic_category(), "cannot create " + path.string());
  }
  if (!writeAll(fd, bytes)) {
    const int err = errno;
    ::close(fd);
    // A part-written demo file would never be replaced: take it away.
    ::unlink(path.c_str());
    throw std::system_error(err, std::generic_category(), "cannot write " + path.string());
  }
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(path.c_str());
    throw std::system_error(err, std::generic_category(), "cannot write " + path.string());
  }
  return true;
}

}  // namespace

WriteReport writeDemo(const std::filesystem::path& dir) {
  WriteReport report;
  try {
    std::filesystem::create_directories(dir);
    report.wroteScenario = writeNew(dir / kScenarioName, scenarioBytes());
    report.wroteMap = writeNew(dir / kMapName, mapBytes());
  } catch (const std::exception& e) {
    report.error = e.what();
  }
  return report;
}

}  // namespace morlit::demo
