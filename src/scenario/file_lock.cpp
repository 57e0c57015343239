#include "scenario/file_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>
#include <vector>

#include "scenario/regular_file.h"

namespace morlit::filelock {

namespace {

// The lock's bytes lie far past any data, so that they can never be taken
// for a lock on the file's contents: a tool locks the first, an editor both,
// and the second alone tells who holds the file.
constexpr off_t kToolByte = off_t{1} << 62;
constexpr off_t kEditorByte = kToolByte + 1;

struct flock range(short type, off_t start, off_t len) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = len;
  return fl;
}

bool editorHolds(int fd) {
  struct flock fl = range(F_WRLCK, kEditorByte, 1);
  return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

Lock::Lock(Lock&& other) noexcept { *this = std::move(other); }

Lock& Lock::operator=(Lock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
    dev_ = other.dev_;
    ino_ = other.ino_;
  }
  return *this;
}

void Lock::release() {
  // Closing the only descriptor of the open file description drops its lock.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

Status take(const std::string& path, Role role, Lock& out, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    int err = 0;
    int fd = openRegularFile(path, O_RDWR, err);
    bool writable = true;
    if (fd < 0 && (err == EACCES || err == EROFS || err == EPERM)) {
      // A file this user cannot write can only be read-locked, which still
      // keeps every writer out.
      fd = openRegularFile(path, O_RDONLY, err);
      writable = false;
    }
    if (fd < 0) return Status::kNoFile;
    struct flock fl = range(writable ? F_WRLCK : F_RDLCK, kToolByte, role == Role::kEditor ? 2 : 1);
    const bool locked = ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
    const int lockError = errno;
    if (locked || (lockError != EAGAIN && lockError != EACCES)) {
      // A file system without locks holds nothing, and stops nobody.
      struct stat mine {
      }, named{};
      if (::fstat(fd, &mine) == 0 && ::stat(path.c_str(), &named) == 0 && sameFile(mine, named)) {
        out.release();
        out.fd_ = fd;
        out.dev_ = mine.st_dev;
        out.ino_ = mine.st_ino;
        return Status::kTaken;
      }
      // Renamed over while it was being locked: the new file is the one.
      ::close(fd);
      if (std::chrono::steady_clock::now() >= deadline) return Status::kBusy;
      continue;
    }
    const bool editor = editorHolds(fd);
    ::close(fd);
    if (editor) return Status::kEditor;
    if (std::chrono::steady_clock::now() >= deadline) return Status::kBusy;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

namespace {

// One held file, and the names the run holds it by.
struct Held {
  std::vector<std::string> names;
  Lock lock;
};

std::vector<Held>& holds() {
  static std::vector<Held> h;
  return h;
}

Held* heldAs(const std::string& path) {
  for (Held& h : holds())
    if (std::find(h.names.begin(), h.names.end(), path) != h.names.end()) return &h;
  return nullptr;
}

}  // namespace

Status hold(const std::string& path) {
  Held* h = heldAs(path);
  struct stat st {};
  if (h == nullptr && ::stat(path.c_str(), &st) == 0) {
    // Another name of a file the run holds already.
    for (Held& other : holds())
      if (other.lock.holds(st.st_dev, st.st_ino)) h = &other;
  }
  if (h != nullptr) {
    h->names.push_back(path);
    return Status::kTaken;
  }
  Lock lock;
  const Status s = take(path, Role::kEditor, lock);
  if (s == Status::kTaken) holds().push_back(Held{{path}, std::move(lock)});
  return s;
}

void release(const std::string& path) {
  auto& all = holds();
  for (auto it = all.begin(); it != all.end(); ++it) {
    auto name = std::find(it->names.begin(), it->names.end(), path);
    if (name == it->names.end()) continue;
    it->names.erase(name);
    if (it->names.empty()) all.erase(it);
    return;
  }
}

Status Hold::take(const std::string& path) {
  let();
  const Status s = hold(path);
  if (s == Status::kTaken) own(path);
  return s;
}

void Hold::own(const std::string& path) {
  let();
  path_ = path;
  on_ = true;
}

void Hold::let() {
  if (on_) release(path_);
  on_ = false;
}

Adopted adopt(const std::string& path, dev_t dev, ino_t ino) {
  Held* h = heldAs(path);
  if (h == nullptr) return Adopted::kNoHold;
  if (h->lock.holds(dev, ino)) return Adopted::kSame;
  Lock lock;
  switch (take(path, Role::kEditor, lock)) {
    case Status::kTaken:
      h->lock = std::move(lock);
      return Adopted::kMoved;
    case Status::kEditor:
      return Adopted::kEditor;
    case Status::kBusy:
      return Adopted::kBusy;
    case Status::kNoFile:
      break;
  }
  return Adopted::kNoHold;
}

}  // namespace morlit::filelock
