#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Code page 437, the PC's character set, against Unicode and plain ASCII.
// Every byte of the Screen is a glyph (there are no control characters in
// video memory), so each of the 256 codes has something printable to show.
namespace morlit::cp437 {

// The Unicode character that looks like the glyph of `code`. 0x00 is blank
// and comes out as a space, 0xFF as a no-break space.
char32_t toUnicode(std::uint8_t code);

// A printable ASCII character (0x20..0x7E) standing in for the glyph, for
// terminals that cannot show Unicode.
char toAscii(std::uint8_t code);

// The code whose glyph `c` is, for characters typed at the keyboard: ASCII
// as is, 0x80..0xFF by their glyphs (with a few look-alikes). The glyphs of
// codes below 0x20 and of 0x7F are not taken, since those codes are the
// control keys.
std::optional<std::uint8_t> fromUnicode(char32_t c);

// Appends the glyph of `code` as UTF-8, or its ASCII stand-in.
void appendGlyph(std::string& out, std::uint8_t code, bool utf8);

}  // namespace morlit::cp437
