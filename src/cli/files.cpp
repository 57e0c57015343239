/*
 * Carries whole files between the disk or the standard streams and memory, and reports failures
 * through complain. loadInput chooses between standard input and readImage, while emit chooses
 * between the output stream, an open device or FIFO, and an atomic replacement of the file. The
 * CSV helpers write nothing themselves: they return text that a caller collects and passes to
 * emit.
 */
#include "cli/files.h"

#include <csv.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "scenario/atomic_write.h"
#include "scenario/regular_file.h"

namespace morlit::cli {

namespace {

// Reads the process's descriptor 0 itself, so `io` serves for messages alone, and bytes std::cin
// had already buffered would not be seen. Empty input succeeds with no bytes. On a read error
// `out` keeps what had arrived, so use it only after true.
bool readStandardInput(Streams io, Image& out) {
  const std::string name(kStandardStream);
  if (isatty(STDIN_FILENO)) {
    complain(io, name, "standard input is a terminal; pipe or redirect the input, or name a file");
    return false;
  }
  out.bytes.clear();
  std::uint8_t buffer[1 << 16];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      complain(io, name, std::strerror(errno));
      return false;
    }
    out.bytes.insert(out.bytes.end(), buffer, buffer + n);
  }
}

// Writes all of `content` to a device or a FIFO: /dev/null, a pipe, a
// terminal, which take a stream and cannot be replaced by a file.
int emitToStream(Streams io, const std::string& output, std::string_view content) {
  // No O_CREAT or O_TRUNC: the caller has just found the target to exist, and a stream has nothing
  // to truncate. Opening a FIFO waits until a reader opens it.
  const int fd = ::open(output.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    complain(io, output, std::strerror(errno));
    return kTrouble;
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(content.data());
  // errno is taken before close can overwrite it. An error from close counts only when the write
  // succeeded, so the first cause is the one reported.
  int err = writeAll(fd, {bytes, content.size()}) ? 0 : errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0) return kOk;
  complain(io, output, std::strerror(err));
  return kTrouble;
}

}  // namespace

bool loadImage(Streams io, const std::string& path, Image& out) {
  std::string error;
  if (readImage(path, out, error)) return true;
  complain(io, path, error);
  return false;
}

bool lockForChange(Streams io, const std::string& path, filelock::Lock& lock) {
  // With no default branch, a compiler that warns about unhandled enumerators points here when a
  // status is added. The return after the switch refuses any value not listed.
  switch (filelock::take(path, filelock::Role::kTool, lock)) {
    case filelock::Status::kTaken:
    case filelock::Status::kNoFile:
      return true;
    case filelock::Status::kEditor:
      complain(io, path, "open in the editor; quit it there first");
      return false;
    case filelock::Status::kBusy:
      complain(io, path, "another morlit command has held it for 10 seconds; try again");
      return false;
  }
  return false;
}

bool loadInput(Streams io, const std::string& path, Image& out) {
  return path == kStandardStream ? readStandardInput(io, out) : loadImage(io, path, out);
}

void warnLength(Streams io, const std::string& path, const Image& img, std::uint32_t size) {
  const std::size_t n = img.bytes.size();
  const std::string full = std::to_string(size);
  if (n < size)
    warn(io, path, "length " + std::to_string(n) + " is below " + full + "; the rest reads as 0");
  else if (n > size)
    warn(io, path,
         "length " + std::to_string(n) + " is above " + full + "; the bytes past " + full +
             " are not exported");
}

int emit(Streams io, const std::string& output, std::string_view content) {
  if (output.empty() || output == kStandardStream) {
    io.out << content;
    return kOk;
  }
  struct stat st {};
  // stat follows symbolic links, so a link to a pipe or terminal is streamed to as well. Renaming
  // a temporary file over such a path would put a regular file in its place. A path that does not
  // exist fails stat and goes on to the atomic write, which creates it.
  if (::stat(output.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)))
    return emitToStream(io, output, content);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(content.data());
  std::string error;
  if (atomic::writeFile(output, {bytes, content.size()}, atomic::Mode::kReplace, error)) return kOk;
  complain(io, output, error);
  return kTrouble;
}

std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  // Called with no buffer, csv_write only returns the size needed, outer quotes and doubled inner
  // quotes included; the second call fills exactly that. The three characters a"b need six:
  // "a""b".
  std::string quoted(csv_write(nullptr, 0, text.data(), text.size()), '\0');
  csv_write(quoted.data(), quoted.size(), text.data(), text.size());
  return quoted;
}

std::string csvRow(const std::vector<std::string>& cells) {
  std::string out;
  for (std::size_t i = 0; i < cells.size(); ++i) out += (i ? "," : "") + csvField(cells[i]);
  return out + "\r\n";
}

}  // namespace morlit::cli
