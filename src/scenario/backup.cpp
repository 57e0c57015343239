#include "scenario/backup.h"

#include <cstdlib>
#include <set>

#include "scenario/atomic_write.h"

namespace morlit::backup {

namespace {

struct Record {
  bool on = false;
  std::set<std::string> tried;  // by the file's real path
  std::vector<Failure> failures;
};

Record& record() {
  static Record r;
  return r;
}

// One key for one file, however the run spells its name.
std::string realPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string out(real);
  std::free(real);
  return out;
}

}  // namespace

bool keep(const std::string& path, std::span<const std::uint8_t> before, std::string& error) {
  return atomic::writeFile(path + ".bak", before, atomic::Mode::kReplace, error, path);
}

void enable(bool on) { record().on = on; }
bool enabled() { return record().on; }

bool pending(const std::string& path) {
  return record().on && record().tried.count(realPath(path)) == 0;
}

void beforeChange(const std::string& path, std::span<const std::uint8_t> before) {
  if (!pending(path)) return;
  std::string error;
  if (keep(path, before, error))
    record().tried.insert(realPath(path));
  else
    missed(path, error);
}

void missed(const std::string& path, const std::string& why) {
  if (!pending(path)) return;
  record().tried.insert(realPath(path));
  record().failures.push_back({path, why});
}

std::vector<Failure> failures() { return record().failures; }

void reset() {
  const bool on = record().on;
  record() = Record{};
  record().on = on;
}

}  // namespace morlit::backup
