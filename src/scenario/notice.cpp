#include "scenario/notice.h"

#include <utility>

namespace morlit::notice {

namespace {

struct Pending {
  Weight weight = Weight::kNews;
  std::optional<std::string> text;
};

Pending& pending() {
  static Pending p;
  return p;
}

}  // namespace

void post(Weight weight, std::string text) {
  Pending& p = pending();
  // Of two notices, the later one stands unless the earlier weighs more.
  if (p.text && p.weight > weight) return;
  p.weight = weight;
  p.text = std::move(text);
}

std::optional<std::string> take() { return std::exchange(pending().text, std::nullopt); }

}  // namespace morlit::notice
