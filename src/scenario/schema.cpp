#include "scenario/schema.h"

namespace morlit::schema {

int Limit::apply(int n) const {
  if (custom) return custom(n);
  if (hi && n > *hi) n = *hiTo;
  if (lo && n < *lo) n = *loTo;
  return n;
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
