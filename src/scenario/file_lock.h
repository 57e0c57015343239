#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

// One writer at a time. An advisory lock on the file itself, by open file
// description: no lock file to leave behind, gone when the process is, in
// whatever way it ends, and no hindrance to a program that does not ask for
// it (the game reads and writes the file as ever).
//
// Two kinds of holder share the file: the editor, for a whole session, and a
// tool (import, merge), for one read, change and rename. A tool waits for
// another tool, briefly; nobody waits for an editor.
namespace morlit::filelock {

enum class Role { kEditor, kTool };

enum class Status {
  kTaken,   // the lock is held
  kEditor,  // an editor holds the file
  kBusy,    // a tool held it longer than the wait
  kNoFile,  // the path names no regular file: there is nothing to hold
};

// How long a holder waits for a tool to finish.
inline constexpr std::chrono::milliseconds kPatience{10000};

// The lock on one file, while the object lives.
class Lock {
 public:
  Lock() = default;
  Lock(Lock&& other) noexcept;
  Lock& operator=(Lock&& other) noexcept;
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
  ~Lock() { release(); }

  bool held() const { return fd_ >= 0; }
  bool holds(dev_t dev, ino_t ino) const { return held() && dev == dev_ && ino == ino_; }
  void release();

 private:
  friend Status take(const std::string&, Role, Lock&, std::chrono::milliseconds);
  int fd_ = -1;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
};

// Takes `role`'s lock on the file `path` names, waiting up to `patience` while
// a tool holds it. A file renamed over the one locked meanwhile is locked in
// its stead, so the lock always holds the file the path names.
Status take(const std::string& path, Role role, Lock& out,
            std::chrono::milliseconds patience = kPatience);

// The editor's holds for the run, by the file's path. The shell holds the
// scenario and the map editor its map; every file handle of the run consults
// the record before it writes, so that the hold follows a file put in the
// place of the one held.
//
// Holds `path` for the editor. The run may hold one file more than once
// (the map editor given the scenario's name); each hold needs its release.
Status hold(const std::string& path);
void release(const std::string& path);

// One hold of the run's, let go when the object is: at "j" or "q", or when
// the run unwinds.
class Hold {
 public:
  Hold() = default;
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
  ~Hold() { let(); }
  // Holds `path`, letting go of what this object held before.
  Status take(const std::string& path);
  // Becomes the owner of a hold on `path` the run took already.
  void own(const std::string& path);
  // Lets go of the hold, if there is one.
  void let();

 private:
  std::string path_;
  bool on_ = false;
};

enum class Adopted {
  kNoHold,  // the run holds nothing under that name
  kSame,    // the run's hold is on that file already
  kMoved,   // the hold has just moved to that file
  kEditor,  // another editor holds that file
  kBusy,    // a tool held it longer than the wait
};
// Before a write into the file (dev, ino) that `path` names now: keeps the
// run's hold on `path`, if there is one, on that file.
Adopted adopt(const std::string& path, dev_t dev, ino_t ino);

}  // namespace morlit::filelock
