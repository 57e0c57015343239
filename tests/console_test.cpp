/*
 * Checks the text console from the bottom up: parsing of typed numbers, number formatting,
 * printing and scrolling, the menu key loop, and line entry. The tests beyond parsing and
 * formatting build their own Rig and Console, so no cursor, colour or key carries over from one to
 * the next. Keys are scripted through rig.keyboard before the call that reads them, and results
 * are read back from rig.screen as characters and colour attributes. Rows and columns count from 0
 * on a screen of 25 by 80, so row 24 is the bottom one.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include "support.h"

namespace morlit {
namespace {

using test::Rig;
using test::rowText;
using test::textIs;

// A line is an optional minus and up to five digits, within 32767 either way. The digit count
// matters by itself: "00000" is 0, but "000001" is refused although its value would fit. A lone
// "-" reads as 0, and "-32768" is refused although 16 bits could hold it.
TEST(EntryParsing, ValueLines) {
  struct Case {
    const char* line;
    std::optional<std::int16_t> value;
  } cases[] = {
      {"0", 0},       {"5", 5},        {"007", 7},     {"32767", 32767}, {"-32767", -32767},
      {"-", 0},       {"-0", 0},       {"00000", 0},   {"32768", {}},    {"-32768", {}},
      {"100000", {}}, {"-100000", {}}, {"000001", {}}, {"", {}},         {"+5", {}},
      {" 5", {}},     {"5 ", {}},      {"5-", {}},     {"--5", {}},      {"1a2", {}},
      {"?", {}},      {"- 5", {}},     {"0x10", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parseValue(c.line), c.value) << '"' << c.line << '"';
}

// The same rules with room for ten digits: "0000000005" is 5, while "00000000005" has eleven and
// is refused. The lowest value is again one short of what the type can hold.
TEST(EntryParsing, LongValueLines) {
  struct Case {
    const char* line;
    std::optional<std::int32_t> value;
  } cases[] = {
      {"2147483647", 2147483647},
      {"-2147483647", -2147483647},
      {"0000000005", 5},
      {"-", 0},
      {"99999", 99999},
      {"2147483648", {}},
      {"-2147483648", {}},
      {"00000000005", {}},
      {"", {}},
      {"12 ", {}},
      {"+1", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parseLongValue(c.line), c.value) << '"' << c.line << '"';
}

// Numbers are right-aligned in six columns, which is just enough for "-32768".
TEST(ConsoleOutput, IntegerField) {
  EXPECT_EQ(intField(5), "     5");
  EXPECT_EQ(intField(0), "     0");
  EXPECT_EQ(intField(-1), "    -1");
  EXPECT_EQ(intField(-12345), "-12345");
  EXPECT_EQ(intField(12345), " 12345");
  EXPECT_EQ(intField(-32768), "-32768");
  EXPECT_EQ(intField(32767), " 32767");
}

// The colour goes only to the printed cells: column 4, just left of the text, keeps attribute 7.
TEST(ConsoleOutput, PrintEndsAtStartOfNextRowInCurrentColour) {
  Rig rig;
  Console con(rig.hw);
  con.setColour(14);
  con.printAt(3, 5, "abc");
  EXPECT_TRUE(textIs(rig.screen, 3, 5, "abc", 14));
  EXPECT_EQ(rig.screen.at(3, 4).attr, 7);
  EXPECT_EQ(con.row(), 4);
  EXPECT_EQ(con.col(), 0);
}

// The eightieth character already wraps the cursor to row 1, and the line end after the text then
// moves it to row 2. That leaves row 1 blank.
TEST(ConsoleOutput, EightyCharactersWrapToTheRowAfterNext) {
  Rig rig;
  Console con(rig.hw);
  con.printAt(0, 0, std::string(80, 'x'));
  EXPECT_EQ(rowText(rig.screen, 0), std::string(80, 'x'));
  EXPECT_EQ(rowText(rig.screen, 1), "");
  EXPECT_EQ(con.row(), 2);
  EXPECT_EQ(con.col(), 0);
  // Wrapping mid-text continues at column 0 of the next row.
  con.printAt(5, 78, "abcd");
  EXPECT_EQ(test::text(rig.screen, 5, 78, 2), "ab");
  EXPECT_EQ(test::text(rig.screen, 6, 0, 2), "cd");
  EXPECT_EQ(con.row(), 7);
}

// The line end after a print on row 24 scrolls the screen by one. "top" is lost, "second" moves
// from row 1 to row 0, "bottom" ends on row 23, and the new bottom row is blank in attribute 7,
// not in the current colour 11.
TEST(ConsoleOutput, EveryPrintOnTheBottomRowScrolls) {
  Rig rig;
  Console con(rig.hw);
  con.setColour(11);
  con.printAt(0, 0, "top");
  con.printAt(1, 0, "second");
  con.printAt(24, 0, "bottom");
  EXPECT_EQ(rowText(rig.screen, 0), "second");
  EXPECT_TRUE(textIs(rig.screen, 23, 0, "bottom", 11));
  EXPECT_EQ(rowText(rig.screen, 24), "");
  EXPECT_EQ(rig.screen.at(24, 0).attr, 7);
  EXPECT_EQ(con.row(), 24);
  EXPECT_EQ(con.col(), 0);
}

TEST(ConsoleOutput, ClearKeepsColourAndHomesCursor) {
  Rig rig;
  Console con(rig.hw);
  con.setColour(15);
  con.printAt(10, 10, "text");
  con.cls();
  EXPECT_EQ(rowText(rig.screen, 10), "");
  EXPECT_EQ(rig.screen.at(10, 10).attr, 7);
  EXPECT_EQ(con.row(), 0);
  EXPECT_EQ(con.col(), 0);
  EXPECT_EQ(con.colour(), 15);
  con.setColour(17, 18);  // each part modulo 16
  // 17 modulo 16 is foreground 1 and 18 modulo 16 is background 2, which pack into 2 * 16 + 1 =
  // 33.
  EXPECT_EQ(con.colour(), 2 * 16 + 1);
}

// Some scan codes stand for a menu letter, and they count only if that letter is among those
// offered. The break key is ignored here, though it ends the program in a text entry.
TEST(MenuKeyLoop, LowerCasesScanCodesAndIgnoresOthers) {
  struct Case {
    Key key;
    std::optional<char> result;  // nothing: ignored
  } cases[] = {
      {keys::ch('n'), 'n'},
      {keys::ch('N'), 'n'},
      {keys::scan(keys::kPgDn), 'q'},
      {keys::scan(keys::kDel), 's'},
      {keys::scan(keys::kF1 + 6), 'a'},
      {keys::scan(keys::kUp), 'h'},
      {keys::ch(0x80), {}},
      {keys::ch(0xE1), {}},
      {keys::ch('1'), {}},
      {keys::ch(keys::kEnter), {}},
      {keys::ch(keys::kBreak), {}},
      {keys::ch(keys::kEsc), {}},
      {keys::scan(keys::kLeft), {}},
      {keys::ch('z'), {}},
  };
  for (const auto& c : cases) {
    Rig rig;
    Console con(rig.hw);
    // "!" is not offered either, so it must be skipped in each case where the loop is still
    // running.
    rig.keyboard.key(c.key).type("!x");  // "x" ends the loop when c.key is ignored
    char got = con.menuKey("qnsahx");
    EXPECT_EQ(got, c.result.value_or('x')) << int(c.key.ch) << "/" << int(c.key.scan);
  }
}

// With asTyped, neither "Q" nor the page-down key is turned into "q", so both are skipped and only
// the third key answers. The done() check shows that the loop did read past the first two.
TEST(MenuKeyLoop, AsTypedKeepsUpperCase) {
  Rig rig;
  Console con(rig.hw);
  rig.keyboard.type("Q").key(keys::scan(keys::kPgDn)).type("q");
  EXPECT_EQ(con.menuKey("q", /*asTyped=*/true), 'q');
  EXPECT_TRUE(rig.keyboard.done());
}

// The entry puts "?" in column 0 and writes over what is there without clearing it: "Prompt"
// becomes "?ab" followed by the old "mpt". Each typed character takes the colour of the cell it
// lands in, so on row 24 it comes out in 7 while the console colour is still 15.
TEST(TextEntry, EchoesInCellColoursAndEndsOnNextRow) {
  Rig rig;
  Console con(rig.hw);
  con.setColour(15);
  con.printAt(23, 0, "Prompt");  // white row 23; row 24 stays light grey
  con.locate(23, 0);
  rig.keyboard.line("ab");
  EXPECT_EQ(con.textEntry(), "ab");
  EXPECT_TRUE(textIs(rig.screen, 23, 0, "?abmpt", 15));
  EXPECT_EQ(con.row(), 24);
  EXPECT_EQ(con.col(), 0);

  con.locate(24, 0);
  rig.keyboard.line("xy");
  EXPECT_EQ(con.textEntry(), "xy");
  // The line feed on the bottom row scrolled the screen.
  EXPECT_TRUE(textIs(rig.screen, 23, 0, "?xy", 7));
  EXPECT_TRUE(textIs(rig.screen, 22, 0, "?abmpt", 15));
}

TEST(TextEntry, BackspaceEscAndTheSeventyNinthCharacter) {
  Rig rig;
  Console con(rig.hw);
  con.locate(10, 0);
  // Two backspaces take off "c" and "b", on the screen as well as in the result, before "X" is
  // added.
  rig.keyboard.type("abc\b\bX\r");
  EXPECT_EQ(con.textEntry(), "aX");
  EXPECT_EQ(rowText(rig.screen, 10), "?aX");

  con.locate(12, 0);
  // Esc drops the whole line typed so far and the entry goes on from the "?".
  rig.keyboard.type("junk\x1bok\r");
  EXPECT_EQ(con.textEntry(), "ok");
  EXPECT_EQ(rowText(rig.screen, 12), "?ok");

  con.locate(14, 0);
  // The "?" takes one of the 80 columns, so 79 characters fit and the eightieth is dropped.
  std::string eighty(80, 'z');
  rig.keyboard.line(eighty);
  EXPECT_EQ(con.textEntry(), std::string(79, 'z'));
  EXPECT_EQ(rowText(rig.screen, 14), "?" + std::string(79, 'z'));
}

TEST(TextEntry, DiscardsTypedAheadKeys) {
  Rig rig;
  Console con(rig.hw);
  // "x" and "ahead" come in one batch: the entry drops what was typed ahead.
  rig.keyboard.type("xahead").line("new");
  EXPECT_EQ(con.menuKey("x"), 'x');
  EXPECT_EQ(con.textEntry(), "new");
}

// Break leaves the entry by an exception, so the "12" typed before it is not returned as a value.
TEST(TextEntry, BreakEndsTheProgram) {
  Rig rig;
  Console con(rig.hw);
  rig.keyboard.type("12\x03");
  EXPECT_THROW(con.valueEntry(), BreakRequested);
}

TEST(TextEntry, CursorStandsAtTheEntry) {
  Rig rig;
  Console con(rig.hw);
  con.locate(21, 0);
  rig.keyboard.type("a").type("\r");
  con.textEntry();
  // The cursor is the one shown when keys were last asked for: with "?" in column 0 and "a" in
  // column 1, it stands in column 2.
  EXPECT_TRUE(rig.keyboard.lastCursor().visible);
  EXPECT_EQ(rig.keyboard.lastCursor().row, 21);
  EXPECT_EQ(rig.keyboard.lastCursor().col, 2);
}

// A line that does not parse stays on the screen and the question is put again one row down, so
// three lines from row 20 leave the cursor on row 23.
TEST(ValueEntry, AsksAgainOnTheNextRow) {
  Rig rig;
  Console con(rig.hw);
  con.locate(20, 0);
  rig.keyboard.line("abc").line("32768").line("-12");
  EXPECT_EQ(con.valueEntry(), -12);
  EXPECT_EQ(rowText(rig.screen, 20), "?abc");
  EXPECT_EQ(rowText(rig.screen, 21), "?32768");
  EXPECT_EQ(rowText(rig.screen, 22), "?-12");
  EXPECT_EQ(con.row(), 23);

  rig.keyboard.line("2147483648").line("2147483647");
  EXPECT_EQ(con.longValueEntry(), 2147483647);
}

}  // namespace
}  // namespace morlit
