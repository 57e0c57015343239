/*
 * Makes one copy of a file before its first change in a run, with the switch, the files tried and
 * the failures held in one shared record. A failed copy also counts as tried, so it is not
 * attempted again unless the file is forgotten or the record reset.
 */
#include "scenario/backup.h"

#include <set>

#include "scenario/atomic_write.h"
#include "scenario/notice.h"

namespace morlit::backup {

namespace {

struct Record {
  bool on = false;
  std::set<std::string> tried;  // by the file's real path, however the run spells it
  std::vector<Failure> failures;
};

Record& record() {
  static Record r;
  return r;
}

}  // namespace

bool keep(const std::string& path, std::span<const std::uint8_t> before, std::string& error) {
  return atomic::writeFile(path + ".bak", before, atomic::Mode::kReplace, error, path);
}

void enable(bool on) { record().on = on; }
bool enabled() { return record().on; }

bool pending(const std::string& path) {
  return record().on && record().tried.count(atomic::resolved(path)) == 0;
}

void beforeChange(const std::string& path, std::span<const std::uint8_t> before) {
  if (!pending(path)) return;
  std::string error;
  // The mark is set only after success: missed() checks pending() itself and would drop the
  // failure if the file were already marked.
  if (keep(path, before, error))
    record().tried.insert(atomic::resolved(path));
  else
    missed(path, error);
}

void missed(const std::string& path, const std::string& why) {
  if (!pending(path)) return;
  record().tried.insert(atomic::resolved(path));
  record().failures.push_back({path, why});
  notice::post(notice::Weight::kNoBackup, "no backup " + path + ".bak: " + why);
}

void forget(const std::string& path) { record().tried.erase(atomic::resolved(path)); }

std::vector<Failure> failures() { return record().failures; }

void reset() {
  // The switch outlives the reset; only the files and failures are cleared.
  const bool on = record().on;
  record() = Record{};
  record().on = on;
}

}  // namespace morlit::backup
