#include "scenario/file_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "scenario/backup.h"
#include "scenario/regular_file.h"

namespace morlit {

namespace {
std::uint8_t errorCode(int err) { return static_cast<std::uint8_t>(err == 0 ? EIO : err); }
}  // namespace

FileHandle::~FileHandle() {
  if (fd_ >= 0) ::close(fd_);
}

void FileHandle::open(const std::string& path) {
  if (fd_ >= 0) {
    result_ = fileresult::kAlreadyOpen;
    return;
  }
  result_ = fileresult::kOk;
  int err = 0;
  const int fd = openRegularFile(path, O_RDWR, err);
  if (fd < 0) {
    result_ = errorCode(err == kNotRegularFile ? EACCES : err);
    return;
  }
  fd_ = fd;
  path_ = path;
}

void FileHandle::close() {
  if (fd_ < 0) {
    result_ = fileresult::kNotOpenToClose;
    return;
  }
  result_ = ::close(fd_) == 0 ? fileresult::kOk : errorCode(errno);
  fd_ = -1;
}

std::size_t FileHandle::readAt(std::uint32_t offset, std::uint8_t* buf, std::size_t n) {
  result_ = fileresult::kOk;
  if (fd_ < 0) {
    result_ = fileresult::kNotOpenForReading;
    return 0;
  }
  std::size_t got = 0;
  while (got < n) {
    ssize_t r = ::pread(fd_, buf + got, n - got, static_cast<off_t>(offset) + got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      result_ = errorCode(errno);
      break;
    }
    if (r == 0) {
      result_ = fileresult::kEndOfFile;
      break;
    }
    got += static_cast<std::size_t>(r);
  }
  return got;
}

void FileHandle::writeAt(std::uint32_t offset, const std::uint8_t* buf, std::size_t n) {
  result_ = fileresult::kOk;
  if (fd_ < 0) {
    result_ = fileresult::kNotOpenForWriting;
    return;
  }
  backUpBefore(offset, buf, n);
  // A write past the end lands at its offset; the system fills the gap
  // with zero bytes, which read as the 0 and empty names a short file
  // already showed there.
  ssize_t r;
  do {
    r = ::pwrite(fd_, buf, n, static_cast<off_t>(offset));
  } while (r < 0 && errno == EINTR);
  if (r < 0)
    result_ = errorCode(errno);
  else if (static_cast<std::size_t>(r) < n)
    result_ = fileresult::kShortWrite;
}

void FileHandle::backUpBefore(std::uint32_t offset, const std::uint8_t* buf, std::size_t n) {
  if (!backup::pending(path_)) return;
  std::vector<std::uint8_t> there(n);
  const std::uint8_t code = result_;
  const bool same = readAt(offset, there.data(), n) == n && std::memcmp(there.data(), buf, n) == 0;
  struct stat st {};
  std::vector<std::uint8_t> all;
  if (!same && ::fstat(fd_, &st) == 0) {
    all.resize(static_cast<std::size_t>(st.st_size));
    if (readAt(0, all.data(), all.size()) == all.size())
      backup::beforeChange(path_, all);
    else
      backup::missed(path_, std::strerror(result_ == fileresult::kEndOfFile ? EIO : result_));
  }
  result_ = code;
}

std::uint8_t FileHandle::readByte(std::uint32_t offset) {
  std::uint8_t b = 0;
  readAt(offset, &b, 1);
  return b;
}

std::int16_t FileHandle::readWord(std::uint32_t offset) {
  // A byte that cannot be read counts as 0.
  std::uint8_t b[2] = {0, 0};
  readAt(offset, b, 2);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | (b[1] << 8)));
}

std::string FileHandle::readName(std::uint32_t offset) {
  // One read of the longest slot; the first 0x00 ends the name.
  std::uint8_t buf[kMaxNameRead + 1];
  std::size_t got = readAt(offset, buf, sizeof buf);
  std::uint8_t code = result_;
  std::string text;
  for (std::size_t i = 0; i < got; ++i) {
    if (buf[i] == 0) {
      result_ = fileresult::kOk;
      return text;
    }
    if (text.size() == kMaxNameRead) {
      result_ = fileresult::kNameTooLong;
      return text;
    }
    text.push_back(static_cast<char>(buf[i]));
  }
  result_ = code;
  return text;
}

void FileHandle::writeByte(std::uint32_t offset, int value) {
  std::uint8_t b = static_cast<std::uint8_t>(value & 0xFF);
  writeAt(offset, &b, 1);
}

void FileHandle::writeWord(std::uint32_t offset, int value) {
  std::uint8_t b[2] = {static_cast<std::uint8_t>(value & 0xFF),
                       static_cast<std::uint8_t>((value >> 8) & 0xFF)};
  writeAt(offset, b, 2);
}

void FileHandle::writeName(std::uint32_t offset, std::string_view text, bool terminator) {
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  if (terminator || bytes.empty()) bytes.push_back(0);
  writeAt(offset, bytes.data(), bytes.size());
}

}  // namespace morlit
