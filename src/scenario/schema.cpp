#include "scenario/schema.h"

#include <vector>

namespace morlit::schema {

int Limit::apply(int n) const {
  if (custom) return custom(n);
  if (hi && n > *hi) n = *hiTo;
  if (lo && n < *lo) n = *loTo;
  return n;
}

std::optional<FieldAt> fieldAt(std::uint32_t offset) {
  // Worked out field by field, no table: a diff asks for a few bytes, and a
  // table of the whole file cost more than the rest of its run.
  for (const RegionDef& r : kRegions)
    for (const FieldDef& f : r.fields) {
      if (offset < f.at(r.first) || offset >= f.end(r.last)) continue;
      // A field of one record (no stride) has one slot, whatever the number.
      const int n =
          f.stride == 0
              ? r.last
              : static_cast<int>((offset - f.offset) / static_cast<std::uint32_t>(f.stride));
      if (n >= r.first && n <= r.last && offset < f.end(n)) return FieldAt{&r, &f, n};
    }
  return std::nullopt;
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
