#pragma once

#include <optional>
#include <string>
#include <string_view>

// Names as text: each byte of a name is the Unicode glyph the screen shows
// for it (0x01 is U+263A, 0x82 is U+00E9, 0xC4 is U+2500), in UTF-8, so every
// byte 0x01..0xFF survives a trip through a text file.
namespace morlit::nametext {

std::string toUtf8(std::string_view name);
// As a JSON string of those glyphs, as every tool quotes a name: "Hood".
std::string quoted(std::string_view name);

// The bytes whose glyphs `text` spells. Nothing when the text is not UTF-8
// or holds a character that is no glyph of a byte 0x01..0xFF; `bad` then
// names the first such character ("U+0009", or "invalid UTF-8").
std::optional<std::string> fromUtf8(std::string_view text, std::string* bad = nullptr);

}  // namespace morlit::nametext
