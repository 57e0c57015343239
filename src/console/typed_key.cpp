#include "console/typed_key.h"

#include "scenario/cp437.h"

namespace morlit {

std::optional<Key> typedKey(char32_t c) {
  switch (c) {
    case '\r':
    case '\n':
      return keys::ch(keys::kEnter);
    case 0x7F:
      return keys::ch(keys::kBackspace);
    case 0:
      // Its code would read as "no character": nothing to enter.
      return std::nullopt;
  }
  if (c < 0x20) return keys::ch(static_cast<std::uint8_t>(c));
  if (auto code = cp437::fromUnicode(c)) return keys::ch(*code);
  return std::nullopt;
}

}  // namespace morlit
