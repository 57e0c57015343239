#include "scenario/schema.h"

#include <vector>

namespace morlit::schema {

int Limit::apply(int n) const {
  if (custom) return custom(n);
  if (hi && n > *hi) n = *hiTo;
  if (lo && n < *lo) n = *loTo;
  return n;
}

const FieldAt* fieldAt(std::uint32_t offset) {
  static const auto table = [] {
    std::vector<FieldAt> t(layout::kScenarioSize, FieldAt{nullptr, nullptr, 0});
    for (const RegionDef& r : kRegions)
      for (int n = r.first; n <= r.last; ++n)
        for (const FieldDef& f : r.fields)
          for (std::uint32_t at = f.at(n); at < f.end(n); ++at) t[at] = {&r, &f, n};
    return t;
  }();
  return offset < table.size() && table[offset].field != nullptr ? &table[offset] : nullptr;
}

int minuteLimit(int n) {
  if (n > 2) n = 0;
  if (n == 1) n = 20;
  if (n == 2) n = 40;
  if (n <= 0) n = 0;
  return n;
}

int taskForceXLimit(int n) {
  constexpr int kUnavailable = 222;  // passes every limit
  if (n == kUnavailable) return n;
  return n > 99 ? 99 : (n < 1 ? 1 : n);
}

}  // namespace morlit::schema
