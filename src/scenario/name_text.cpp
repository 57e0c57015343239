/*
 * Converts names between stored bytes and UTF-8 text. Going out, each byte becomes one glyph;
 * coming back, fromUtf8 has decode cut one character at a time and looks it up in a reverse map
 * built from cp437::toUnicode. The first malformed or unknown character ends the conversion with
 * no partial result.
 */
#include "scenario/name_text.h"

#include <array>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "scenario/cp437.h"

namespace morlit::nametext {

std::string toUtf8(std::string_view name) {
  std::string out;
  for (char c : name) cp437::appendGlyph(out, static_cast<std::uint8_t>(c), true);
  return out;
}

std::string quoted(std::string_view name) { return nlohmann::json(toUtf8(name)).dump(); }

namespace {

// The exact inverse of the glyph table over 0x01..0xFF; 0x00 ends a name and
// is never part of one.
const std::map<char32_t, std::uint8_t>& glyphBytes() {
  static const std::map<char32_t, std::uint8_t> table = [] {
    std::map<char32_t, std::uint8_t> t;
    // Starts at 1 so that no text can put a terminator inside a name. If two bytes shared a glyph,
    // emplace would keep the lower one.
    for (int b = 1; b <= 0xFF; ++b)
      t.emplace(cp437::toUnicode(static_cast<std::uint8_t>(b)), static_cast<std::uint8_t>(b));
    return t;
  }();
  return table;
}

// One UTF-8 character from s at i; advances i. Nothing for a malformed one.
std::optional<char32_t> decode(std::string_view s, std::size_t& i) {
  // Needs i < s.size(), which the loop in fromUtf8 ensures; on failure i stays where it was.
  const auto b0 = static_cast<unsigned char>(s[i]);
  int len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) return std::nullopt;
  // The mask drops the length bits: for 0xC3 0xA9 it keeps 3, and (3 << 6) | 0x29 gives U+00E9.
  char32_t c = len == 1 ? b0 : b0 & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (b & 0x3F);
  }
  // Smallest value allowed for each length, which refuses overlong forms: 0xC0 0x80 decodes to 0,
  // below 0x80.
  constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  i += static_cast<std::size_t>(len);
  return c;
}

}  // namespace

std::optional<std::string> fromUtf8(std::string_view text, std::string* bad) {
  std::string out;
  const auto& table = glyphBytes();
  for (std::size_t i = 0; i < text.size();) {
    const auto c = decode(text, i);
    if (!c) {
      if (bad) *bad = "invalid UTF-8";
      return std::nullopt;
    }
    const auto it = table.find(*c);
    if (it == table.end()) {
      if (bad) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(*c));
        *bad = buf;
      }
      return std::nullopt;
    }
    out.push_back(static_cast<char>(it->second));
  }
  return out;
}

}  // namespace morlit::nametext
