#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// NAME.bak: a copy of a file as it was before a run first changed it, so that
// `morlit diff NAME.bak NAME` shows what the run did and copying it back
// undoes it.
namespace morlit::backup {

// Keeps `before`, the bytes of `path` before the change, as `path`.bak in
// the same folder, whole or not at all, replacing an older copy. On failure
// returns false with `error` saying why.
bool keep(const std::string& path, std::span<const std::uint8_t> before, std::string& error);

// The run's record, which every file handle of the run consults before its
// first change: off until the program turns it on, so tools and tests that
// write through handles keep no copies.
void enable(bool on);
bool enabled();
// Whether `path` still needs its copy this run: not yet kept, nor tried.
bool pending(const std::string& path);
// Keeps `before` as the copy of `path`, once a run; a copy that cannot be
// made is recorded and the change goes ahead.
void beforeChange(const std::string& path, std::span<const std::uint8_t> before);
// Records that the copy of `path` could not be made (its bytes could not
// even be read), and says so at once, before the change it should precede.
void missed(const std::string& path, const std::string& why);

// The file `path` names is another one now: it needs its own copy before
// its first change.
void forget(const std::string& path);

struct Failure {
  std::string path;  // as the run named it
  std::string why;
};
std::vector<Failure> failures();
// Forgets the run's record: a new run.
void reset();

}  // namespace morlit::backup
