#pragma once

#include <cstdint>
#include <span>
#include <string>

// Whole files or nothing: what import writes over a scenario, what `new`
// creates and what a backup keeps.
namespace morlit::atomic {

enum class Mode {
  kReplace,  // rename over `path`, whether it exists or not
  kCreate,   // link as `path`; fails with "File exists" when it does
};

// The file `path` names, through any symbolic links; `path` itself when it
// names nothing yet.
std::string resolved(const std::string& path);

// Writes `bytes` to a temporary file in `path`'s folder, flushes it to disk
// and puts it in place as `path`. Through a symbolic link, the file it names
// is replaced and the link stays. A file it replaces keeps its permissions
// (and owner where the system allows); otherwise the permissions and owner of
// `like` are used when it is given, and the umask's otherwise. Only a
// regular file is replaced: a folder, a device or a FIFO at `path` is
// refused ("Is a directory", "not a regular file"). On failure
// returns false with `error` saying why as the system words it; `path` is as
// it was and no temporary file is left behind.
bool writeFile(const std::string& path, std::span<const std::uint8_t> bytes, Mode mode,
               std::string& error, const std::string& like = {});

// For the tests: the next writeFile fails at `step` with the system error
// `err`, as a full disk or a failed rename would make it.
enum class Step { kNone, kWrite, kSync, kPlace };
void failNext(Step step, int err);

}  // namespace morlit::atomic
