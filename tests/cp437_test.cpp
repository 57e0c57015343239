#include "scenario/cp437.h"

#include <gtest/gtest.h>
#include <wchar.h>

#include <clocale>
#include <set>
#include <string>

#include "console/typed_key.h"

namespace morlit {
namespace {

TEST(Cp437, EveryCodeHasItsOwnSingleColumnGlyph) {
  // wcwidth goes by the LC_CTYPE locale, and in the plain "C" locale it could not judge these
  // glyphs. The locale belongs to the whole process, so it is set back at the end.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    const char32_t u = cp437::toUnicode(static_cast<std::uint8_t>(code));
    // Never a control character, and exactly one column wide, or the rest of
    // the row would shift on the terminal.
    EXPECT_EQ(::wcwidth(static_cast<wchar_t>(u)), 1) << "code " << code;
    // Code 0 is shown as a space, the same glyph as code 0x20, so it would count as a repeat.
    if (code != 0) {
      EXPECT_TRUE(seen.insert(u).second) << "code " << code << " repeats a glyph";
    }
  }
  std::setlocale(LC_CTYPE, "C");
}

TEST(Cp437, AsciiStandInsArePrintable) {
  for (int code = 0; code < 256; ++code) {
    const char c = cp437::toAscii(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << "code " << code;
    // The printable ASCII codes must stand for themselves; the other codes need only some
    // printable character.
    if (code >= 0x20 && code < 0x7F) {
      EXPECT_EQ(c, code);
    }
  }
}

// Only the upper half is required to read back. A glyph of a control code, such as U+263A for
// 0x01, gives no key when typed.
TEST(Cp437, UpperHalfReadsBackFromItsGlyph) {
  for (int code = 0x80; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    EXPECT_EQ(cp437::fromUnicode(cp437::toUnicode(c)), c) << "code " << code;
  }
}

TEST(Cp437, Utf8Encoding) {
  struct Case {
    std::uint8_t code;
    const char* utf8;
    const char* ascii;
  };
  const Case cases[] = {
      {0x00, " ", " "},      {0x01, "\u263A", "o"}, {0x41, "A", "A"},      {0x7F, "\u2302", "^"},
      {0x82, "\u00E9", "e"}, {0xC4, "\u2500", "-"}, {0xE1, "\u00DF", "B"}, {0xFF, "\u00A0", " "},
  };
  for (const auto& c : cases) {
    std::string u, a;
    cp437::appendGlyph(u, c.code, true);
    cp437::appendGlyph(a, c.code, false);
    EXPECT_EQ(u, c.utf8) << "code " << int(c.code);
    EXPECT_EQ(a, c.ascii) << "code " << int(c.code);
  }
}

TEST(Cp437, TypedCharacters) {
  struct Case {
    char32_t typed;
    std::optional<Key> key;
  };
  const Case cases[] = {
      {'a', keys::ch('a')},
      {'\r', keys::ch(keys::kEnter)},
      {'\n', keys::ch(keys::kEnter)},
      {0x7F, keys::ch(keys::kBackspace)},
      {0x08, keys::ch(keys::kBackspace)},
      {0x1B, keys::ch(keys::kEsc)},
      {0x03, keys::ch(keys::kBreak)},
      {0x01, keys::ch(0x01)},
      {0x00E9, keys::ch(0x82)},  // é
      {0x00A0, keys::ch(0xFF)},  // no-break space
      {0x03B2, keys::ch(0xE1)},  // beta, for the sharp s it looks like
      {0x0000, std::nullopt},
      {0x263A, std::nullopt},  // the glyph of a control code is no control key
      {0x2302, std::nullopt},
      {0x20AC, std::nullopt},  // euro: not in the code page
      {0x1F600, std::nullopt},
  };
  for (const auto& c : cases) {
    // Enter and backspace can each arrive as two different characters, and both forms must give
    // the same key.
    EXPECT_EQ(typedKey(c.typed), c.key) << "U+" << std::hex << unsigned(c.typed);
  }
}

}  // namespace
}  // namespace morlit
