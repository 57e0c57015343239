/*
 * Reads and writes fields at absolute offsets through one descriptor, leaving each outcome in
 * result_ instead of throwing. The typed readers and writers all funnel into readAt and writeAt. A
 * write first follows the path, so that fd_, dev_ and ino_ describe the file it names now, then
 * offers the old contents to the backup, and only then stores and flushes the bytes. Backing up
 * before following could copy a file that has since been replaced.
 */
#include "scenario/file_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "scenario/backup.h"
#include "scenario/file_lock.h"
#include "scenario/notice.h"
#include "scenario/regular_file.h"

namespace morlit {

namespace {

// A failure that comes with error number 0 becomes EIO, since 0 would read as kOk.
std::uint8_t errorCode(int err) { return static_cast<std::uint8_t>(err == 0 ? EIO : err); }

// Shared by every handle: whichever writes next takes the error, and 0 means none is waiting.
int injectedWriteError = 0;

}  // namespace

void FileHandle::failNextWrite(int err) { injectedWriteError = err; }

FileHandle::~FileHandle() {
  if (fd_ >= 0) ::close(fd_);
}

// A second open keeps the file already held and changes only result_. The path and identity are
// stored only once the open has succeeded.
void FileHandle::open(const std::string& path) {
  if (fd_ >= 0) {
    result_ = fileresult::kAlreadyOpen;
    return;
  }
  result_ = fileresult::kOk;
  int err = 0;
  const int fd = openRegularFile(path, O_RDWR, err);
  if (fd < 0) {
    // kNotRegularFile is no system error number, so it is reported as EACCES.
    result_ = errorCode(err == kNotRegularFile ? EACCES : err);
    return;
  }
  struct stat st {};
  ::fstat(fd, &st);
  fd_ = fd;
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  path_ = path;
}

void FileHandle::close() {
  if (fd_ < 0) {
    result_ = fileresult::kNotOpenToClose;
    return;
  }
  result_ = ::close(fd_) == 0 ? fileresult::kOk : errorCode(errno);
  // The descriptor is given up even when close reports an error; closing the same number again
  // could hit a file opened since.
  fd_ = -1;
}

std::size_t FileHandle::readAt(std::uint32_t offset, std::uint8_t* buf, std::size_t n) {
  result_ = fileresult::kOk;
  if (fd_ < 0) {
    result_ = fileresult::kNotOpenForReading;
    return 0;
  }
  std::size_t got = 0;
  // pread may return less than asked, so the loop goes on from the bytes already there until n
  // have come, the file ends or an error stops it.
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
  if (!followPath()) return;
  backUpBefore(offset, buf, n);
  // A write past the end lands at its offset; the system fills the gap
  // with zero bytes, which read as the 0 and empty names a short file
  // already showed there.
  std::size_t done = 0;
  while (done < n) {
    if (injectedWriteError != 0) {
      // Taking the error also clears it, so just one write fails.
      errno = std::exchange(injectedWriteError, 0);
      notWritten(errno);
      return;
    }
    const ssize_t r = ::pwrite(fd_, buf + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0 && errno == EINTR) continue;
    // A result of 0 would make no progress and loop forever, so it is treated as a full disk.
    if (r <= 0) {
      notWritten(r < 0 ? errno : ENOSPC);
      return;
    }
    done += static_cast<std::size_t>(r);
  }
  // What the screen shows as written survives a crash of the machine.
  if (::fdatasync(fd_) != 0) notWritten(errno);
}

void FileHandle::notWritten(int err) {
  result_ = errorCode(err);
  notice::post(notice::Weight::kLost,
               path_ + ": the change was not written: " + std::strerror(err));
}

// Compares the device and inode the path names now with those held, reopens if they differ, then
// brings the run's lock along. result_ is left alone; the callers decide what to report.
FileHandle::Named FileHandle::follow(int& err) {
  struct stat named {};
  if (::stat(path_.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) {
    err = S_ISDIR(named.st_mode) ? EISDIR : ENOENT;
    return Named::kGone;
  }
  bool reopened = false;
  if (named.st_dev != dev_ || named.st_ino != ino_) {
    // The new file is opened before the old one is closed, so a failure leaves the handle still
    // reading the old file.
    const int fd = openRegularFile(path_, O_RDWR, err);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
      if (fd >= 0) ::close(fd);
      err = err == kNotRegularFile || err == 0 ? EACCES : err;
      return Named::kUnopenable;
    }
    ::close(fd_);
    fd_ = fd;
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    reopened = true;
  }
  // Asked even when nothing was reopened: after kEditor or kBusy the handle is already on the new
  // file while the hold is not, and the next call must try again to move it.
  switch (filelock::adopt(path_, dev_, ino_)) {
    case filelock::Adopted::kNoHold:
      // Without a hold, reopening is the only sign that the file was replaced.
      if (!reopened) return Named::kHeld;
      break;
    case filelock::Adopted::kSame:
      // Another handle of the run has followed the path here already, and
      // said so.
      return Named::kHeld;
    case filelock::Adopted::kMoved:
      break;
    case filelock::Adopted::kEditor:
      return Named::kEditor;
    case filelock::Adopted::kBusy:
      return Named::kBusy;
  }
  // The new file is another file: its own copy before its first change.
  backup::forget(path_);
  notice::post(notice::Weight::kNews,
               path_ + " was replaced by another program; now editing the new file");
  return Named::kHeld;
}

bool FileHandle::followPath() {
  int err = 0;
  switch (follow(err)) {
    case Named::kHeld:
      return true;
    case Named::kGone:
      result_ = errorCode(err);
      notice::post(notice::Weight::kLost, path_ + " is gone; the change was not written");
      break;
    case Named::kUnopenable:
      notWritten(err);
      break;
    case Named::kEditor:
      result_ = errorCode(EAGAIN);
      notice::post(notice::Weight::kLost,
                   path_ + " is open in another editor; the change was not written");
      break;
    case Named::kBusy:
      notWritten(EAGAIN);
      break;
  }
  return false;
}

void FileHandle::lookAgain() {
  if (fd_ < 0) return;
  int err = 0;
  // A replacement that cannot be taken up is said at the write it keeps
  // from the file; until then the screen shows the file held.
  if (follow(err) == Named::kGone)
    notice::post(notice::Weight::kNews, path_ + " is gone; showing it as it was");
}

// Compares the bytes in place with the new ones and copies the whole file only if they differ. A
// write reaching past the end reads back short and so counts as a change.
void FileHandle::backUpBefore(std::uint32_t offset, const std::uint8_t* buf, std::size_t n) {
  if (!backup::pending(path_)) return;
  std::vector<std::uint8_t> there(n);
  const std::uint8_t code = result_;
  const bool same = readAt(offset, there.data(), n) == n && std::memcmp(there.data(), buf, n) == 0;
  struct stat st {};
  std::vector<std::uint8_t> all;
  if (!same && ::fstat(fd_, &st) == 0) {
    all.resize(static_cast<std::size_t>(st.st_size));
    // A file that shrank after fstat reads short here, and its copy is reported as missed.
    if (readAt(0, all.data(), all.size()) == all.size())
      backup::beforeChange(path_, all);
    else
      backup::missed(path_, std::strerror(result_ == fileresult::kEndOfFile ? EIO : result_));
  }
  // readAt overwrote result_ above; the write in progress gets its own code back.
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
  // The low byte comes first: 0xFE 0xFF gives 0xFFFE, returned as -2.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | (b[1] << 8)));
}

std::string FileHandle::readName(std::uint32_t offset) {
  // One read of the longest slot; the first 0x00 ends the name.
  std::uint8_t buf[kMaxNameRead + 1];
  // The buffer holds one byte more than the longest name, so a terminator right after 80
  // characters is still seen.
  std::size_t got = readAt(offset, buf, sizeof buf);
  std::uint8_t code = result_;
  std::string text;
  for (std::size_t i = 0; i < got; ++i) {
    if (buf[i] == 0) {
      // A terminator makes the name complete, even if the read ran into the end of the file behind
      // it.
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
  // Higher bits are dropped: 300 is stored as 44, -1 as 255.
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
  // Empty text gets its 0x00 even without a terminator asked for; otherwise no byte would be
  // written and the old name would stay.
  if (terminator || bytes.empty()) bytes.push_back(0);
  writeAt(offset, bytes.data(), bytes.size());
}

}  // namespace morlit
