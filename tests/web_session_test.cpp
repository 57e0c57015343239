// The page's session against the command line's own work on the same
// values: the same bytes as an import, the same lines as diff and check,
// nothing written of an edit that any cell refuses, and deltas that bring
// what the page shows to what a fresh read shows.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>

#include "cli/import.h"
#include "cli/map_picture.h"
#include "cli_support.h"
#include "demo.h"
#include "scenario/layout.h"
#include "support.h"
#include "web/session.h"

namespace morlit {
namespace {

using Cells = std::vector<web::Cell>;

// Builds one edit the way the page would send it: the value is text even for a number, so parsing
// and range checks are left to the session. The braces fill web::Cell by position, so the order of
// its fields matters here.
web::Cell cell(const std::string& region, int number, const std::string& field,
               const std::string& text) {
  return {region, number, field, text};
}

// Gives each test its own session on the demo scenario with no map open; tests that need a map
// call openMap themselves. An edit of the "map" region on this session is refused with "no map is
// open".
web::Session demoSession() {
  web::Session s;
  s.open(demo::scenarioBytes());
  return s;
}

using Strings = std::vector<std::string>;

// The cells come as one flat list, row after row, so record r's field f sits at (r - first) *
// fields + f. The record number is not among the cells; it is in `numbers`, which runs parallel to
// `blank`.
TEST(WebSession, TableHasEveryRecordWithTheTextExportsCells) {
  web::Session s = demoSession();
  const web::Table t = s.table("ships");
  const std::size_t fields = schema::findRegion("ships")->fields.size();
  ASSERT_EQ(t.numbers.size(), static_cast<std::size_t>(layout::kShipCount));
  ASSERT_EQ(t.cells.size(), t.numbers.size() * fields);
  EXPECT_EQ(t.numbers[0], 1);
  EXPECT_EQ(t.blank[0], 0);
  const Strings first(t.cells.begin(), t.cells.begin() + static_cast<std::ptrdiff_t>(fields));
  // Reference and code fields are expected with their meaning beside the raw number, so a change
  // to a class name or a task force also changes the text of ship cells.
  EXPECT_EQ(first, (Strings{"Seiryu", "1 \"Seiryu\"", "0", "51 (Axis TF 1)", "2 (Japanese Navy)",
                            "230", "9", "0 (1/1942)", "0", "0"}));
  // The last ship slot is unused, yet it still has its row: blank records are flagged, not left
  // out.
  EXPECT_EQ(t.blank.back(), 1);
  const web::Table date = s.table("date");
  ASSERT_EQ(date.numbers.size(), 1u);
  EXPECT_EQ(date.blank[0], 0);
  // An unknown region key gives an empty table instead of failing.
  EXPECT_TRUE(s.table("nothing").numbers.empty());
}

// One session edit over three regions must leave the same bytes as a CSV import followed by a JSON
// import into a second image. Comparing whole files also catches a stray write outside the edited
// fields.
TEST(WebSession, AnEditWritesWhatAnImportOfTheSameValuesWrites) {
  web::Session s = demoSession();
  const web::Outcome out =
      s.edit({cell("ships", 1, "damage", "251"), cell("ships", 2, "name", "Émile"),
              cell("bases", 3, "fuel", "-5"), cell("date", 1, "year", "43")});
  ASSERT_TRUE(out.ok) << (out.errors.empty() ? "" : out.errors[0]);

  Image imported{demo::scenarioBytes()};
  std::ostringstream o, e;
  const std::string csv = "number,damage\n1,251\n";
  ASSERT_EQ(cli::applyImport(csv, "ships.csv", "", &imported, nullptr, {o, e}), 0);
  const std::string json =
      R"({"ships":[{"number":2,"name":"Émile"}],"bases":[{"number":3,"fuel":-5}],"date":{"year":43}})";
  ASSERT_EQ(cli::applyImport(json, "x.json", "", &imported, nullptr, {o, e}), 0);
  EXPECT_EQ(s.bytes(), imported.bytes);
  // 251 fits the byte, so it is written as given and only warned about; 250 is merely where the
  // editor's own entry stops. A value that does not fit, such as 300, is refused instead.
  EXPECT_EQ(out.warnings, (Strings{"ships 1: damage: 251 is beyond what the editor's entry gives "
                                   "(it would store 250); written as given"}));
  // The lines do not follow the order of the edits: the date was edited last and is listed first.
  // The heading of ship 2 already carries the new name, while the old one appears only as the
  // value before the arrow.
  EXPECT_EQ(s.changes(), (Strings{"date: year 42 -> 43", "ships 1 \"Seiryu\": damage 0 -> 251",
                                  "ships 2 \"\xC3\x89mile\": name \"Kinkaku\" -> \"\xC3\x89mile\"",
                                  "bases 3 \"Shiomura\": fuel 6000 -> -5"}));
}

// An edit is all or nothing. In the first case damage 30 is valid and would be written alone, but
// fuel 300 in the same call must keep it out. In the second both cells are bad, and errors[0] has
// to be about the earlier one.
TEST(WebSession, OneRefusedCellWritesNothingAndNamesTheFirst) {
  struct Case {
    Cells edits;
    std::string error;
  } cases[] = {
      {{cell("ships", 1, "damage", "30"), cell("ships", 1, "fuel", "300")},
       "ships 1: fuel: 300 does not fit a byte (0-255)"},
      {{cell("ships", 1, "damage", "x"), cell("ships", 2, "fuel", "300")},
       "ships 1: damage: \"x\" is not a whole number"},
      {{cell("ships", 0, "damage", "1")}, "ships 0: no such record (1-499)"},
      {{cell("ships", 1, "hull", "1")}, "ships 1: hull: no such field"},
      {{cell("ships", 2147483647, "damage", "1")}, "ships 2147483647: no such record (1-499)"},
      {{cell("ships", 1, "name", "ABCDEFGHIJKLMNOPQRSTU")},
       "ships 1: name: \"ABCDEFGHIJKLMNOPQRSTU\" is 21 characters long; the slot holds 15"},
      {{cell("weapons", 1, "name", "日本")}, "weapons 1: name: U+65E5 has no code page 437 glyph"},
      {{cell("map", 0, "terrain", "3")}, "no map is open"},
  };
  // Each case gets a fresh session, so canUndo() being false shows that the refused edit left no
  // undo step, and the comparison with the demo bytes shows that nothing was written.
  for (const Case& c : cases) {
    web::Session s = demoSession();
    const web::Outcome out = s.edit(c.edits);
    EXPECT_FALSE(out.ok) << c.error;
    ASSERT_FALSE(out.errors.empty()) << c.error;
    EXPECT_EQ(out.errors[0], c.error);
    EXPECT_EQ(s.bytes(), demo::scenarioBytes()) << c.error;
    EXPECT_FALSE(s.canUndo());
    EXPECT_TRUE(out.delta.cells.empty());
    // A refusal must not touch the shown list of changes either: nothing taken out and nothing put
    // in.
    EXPECT_EQ(out.delta.changes.removed + out.delta.changes.inserted.size(), 0u);
  }
}

// A value quoted in a message is cut to 200 characters, the last an
// ellipsis; the rest of the message is the import's words.
TEST(WebSession, QuotedValuesAreCutTo200Characters) {
  // Far longer than any slot, to show that only the quoted value is shortened: the message still
  // reports the full length of 105000.
  const std::string longName(105000, 'x');
  // 300 digits overflow every built-in integer type. The value must still be recognised as a whole
  // number that is too large, not reported as "not a whole number".
  const std::string digits(300, '9');
  // 199 characters plus the ellipsis make 200. The ellipsis is one character but three bytes in
  // UTF-8, so the cut string is 202 bytes long; the limit counts characters.
  const std::string cutName = std::string(199, 'x') + "\xE2\x80\xA6";
  const std::string cutDigits = std::string(199, '9') + "\xE2\x80\xA6";
  struct Case {
    web::Cell edit;
    std::string error;
  } cases[] = {
      {cell("ships", 1, "name", longName),
       "ships 1: name: \"" + cutName + "\" is 105000 characters long; the slot holds 15"},
      {cell("ships", 1, "damage", longName + "y"),
       "ships 1: damage: \"" + cutName + "\" is not a whole number"},
      {cell("ships", 1, "damage", digits),
       "ships 1: damage: " + cutDigits + " does not fit a byte (0-255)"},
      // 200 characters exactly are shown whole.
      {cell("ships", 1, "damage", std::string(200, 'z')),
       "ships 1: damage: \"" + std::string(200, 'z') + "\" is not a whole number"},
  };
  for (const Case& c : cases) {
    web::Session s = demoSession();
    const web::Outcome out = s.edit({c.edit});
    ASSERT_EQ(out.errors.size(), 1u);
    EXPECT_EQ(out.errors[0], c.error);
  }
  // The command line says the whole value.
  Image img{demo::scenarioBytes()};
  // The same 300 digits through the import: it returns 1 and its error text holds them uncut, so
  // the shortening has to stay in the session and out of the shared import code.
  std::ostringstream o, e;
  EXPECT_EQ(
      cli::applyImport("number,damage\n1," + digits + "\n", "ships.csv", "", &img, nullptr, {o, e}),
      1);
  EXPECT_NE(e.str().find("ships 1: damage: " + digits + " does not fit"), std::string::npos);
}

// Traced: the first call changes two ships and is one step, the second writes a value already
// there and is none, the third is another. Two undos therefore reach the demo bytes, and a third
// has nothing to take back and reports not ok.
TEST(WebSession, EachWritingEditIsOneUndoStep) {
  web::Session s = demoSession();
  s.edit({cell("ships", 1, "damage", "30"), cell("ships", 2, "damage", "40")});
  const auto afterFirst = s.bytes();
  s.edit({cell("ships", 1, "damage", "30")});  // no change: no step
  s.edit({cell("ships", 3, "damage", "50")});
  EXPECT_TRUE(s.undo().ok);
  EXPECT_EQ(s.bytes(), afterFirst);
  EXPECT_TRUE(s.undo().ok);
  EXPECT_EQ(s.bytes(), demo::scenarioBytes());
  EXPECT_FALSE(s.dirty());
  EXPECT_FALSE(s.undo().ok);
  EXPECT_TRUE(s.redo().ok);
  // Only the first step has been redone here, so the edit of ship 3 is still waiting to be redone.
  // That is what makes the next edit a real test of dropping it.
  EXPECT_EQ(s.bytes(), afterFirst);
  s.edit({cell("ships", 4, "damage", "1")});  // a new edit drops what could be redone
  EXPECT_FALSE(s.canRedo());
}

// The baseline for dirty() and changes() is the last saved bytes, not the bytes first opened, and
// it moves without clearing the undo history.
TEST(WebSession, SavedIsWhatChangesAndDirtyCountFrom) {
  web::Session s = demoSession();
  s.edit({cell("ships", 1, "damage", "30")});
  EXPECT_TRUE(s.dirty());
  // The caller passes the bytes that were really written, since the session may have been edited
  // while the save was under way.
  const web::Delta saved = s.markSavedAs(s.bytes());
  EXPECT_FALSE(s.dirty());
  EXPECT_FALSE(saved.dirty);
  // Saving empties the list of changes, so the delta must tell the page to remove the one line
  // about ship 1's damage.
  EXPECT_EQ(saved.changes.removed, 1);
  EXPECT_EQ(s.savedBytes(), s.bytes());
  EXPECT_EQ(s.changes(), Strings{});
  s.undo();
  // Undoing past a save is itself a change: the saved file holds 30 and the session holds 0 again,
  // so the line runs from 30 to 0.
  EXPECT_EQ(s.changes(), Strings{"ships 1 \"Seiryu\": damage 30 -> 0"});
  // A save that wrote older bytes leaves the edit since as a change.
  s.edit({cell("ships", 2, "damage", "7")});
  // The undo above already put ship 1 back to the demo's value, so against the demo bytes only
  // ship 2 differs.
  s.markSavedAs(demo::scenarioBytes());
  EXPECT_TRUE(s.dirty());
  EXPECT_EQ(s.changes(), Strings{"ships 2 \"Kinkaku\": damage 0 -> 7"});
}

// The demo starts without findings, so the single finding after the edit comes from class 0 alone.
// The count in the edit's delta must equal the one check() gives, because the page takes it from
// the delta.
TEST(WebSession, CheckAsTheCommandLinePrintsIt) {
  web::Session s = demoSession();
  EXPECT_EQ(s.check().count, "0 errors, 0 warnings");
  const web::Outcome out = s.edit({cell("ships", 1, "class", "0")});
  const web::Check& c = s.check();
  EXPECT_EQ(c.count, "1 error, 0 warnings");
  EXPECT_EQ(out.delta.count, c.count);
  const web::Finding finding{"error: ships 1 \"Seiryu\": class 0 names no ship class", true,
                             "ships", 1, "class"};
  ASSERT_EQ(c.findings.size(), 1u);
  EXPECT_EQ(c.findings[0], finding);
}

// Empty, much too short and slightly too long files all open. The session reports the length but
// neither pads nor cuts the bytes, and the ships table keeps its full number of rows even when the
// file holds none of them.
TEST(WebSession, AFileOfAnotherLengthOpensAndKeepsItsLength) {
  for (std::size_t size :
       {std::size_t{0}, std::size_t{3}, std::size_t{layout::kScenarioSize + 7}}) {
    web::Session s;
    std::vector<std::uint8_t> bytes(size, 0);
    s.open(bytes);
    EXPECT_EQ(s.check().findings.at(0).line,
              "warning: file: length " + std::to_string(size) + " is not 39160");
    // Number 0 marks a finding about the file as a whole and not about a record.
    EXPECT_EQ(s.check().findings[0].number, 0);
    EXPECT_EQ(s.bytes().size(), size);
    EXPECT_EQ(s.table("ships").numbers.size(), static_cast<std::size_t>(layout::kShipCount));
  }
}

// A map cell is addressed as a record number, x + y * width: 12,34 is cell 3412 on a map 100 wide.
// Messages turn it back into "12,34".
TEST(WebSession, MapCellsAndTheMapsLength) {
  web::Session s = demoSession();
  s.openMap(demo::mapBytes());
  // Copied before the edit, because the change line below needs the old code.
  const std::uint8_t was = s.mapBytes()[12 + 34 * layout::kMapWidth];
  const web::Outcome out = s.edit({cell("map", 12 + 34 * layout::kMapWidth, "terrain", "77")});
  EXPECT_EQ(out.warnings, Strings{"map 12,34: 77 is beyond what the editor's entry gives "
                                  "(it would store 55); written as given"});
  ASSERT_EQ(out.delta.mapCells.size(), 1u);
  EXPECT_EQ(out.delta.mapCells[0].cell, 12 + 34 * layout::kMapWidth);
  EXPECT_EQ(out.delta.mapCells[0].code, 77);
  EXPECT_EQ(s.changes(), Strings{"map 12,34: " + std::to_string(was) + " -> 77"});
  // Map and scenario are separate files with separate saved states, so editing one must not mark
  // the other as unsaved.
  EXPECT_TRUE(s.mapDirty());
  EXPECT_FALSE(s.dirty());
  // Ten bytes are too few for a map, and it is opened all the same. The demo scenario has no
  // findings of its own, so the map's warning is the first.
  s.openMap(std::vector<std::uint8_t>(10, 0));
  EXPECT_EQ(s.check().findings.at(0).line, "warning: file: length 10 is below 8000");
}

// The date has a single record, so its columns start directly with a field, while ships start with
// "number". A ships row thus has 11 columns here but 10 cells in table().
TEST(WebSession, SchemaColumnsAreTheCsvHeader) {
  const web::Schema j = web::schema();
  ASSERT_EQ(j.regions.size(), std::size(schema::kRegions));
  EXPECT_EQ(j.regions[0].key, "date");
  EXPECT_EQ(j.regions[0].columns[0].key, "minute");
  const web::Region& ships = j.regions[4];
  EXPECT_EQ(ships.key, "ships");
  std::vector<std::string> keys;
  for (const web::Column& c : ships.columns) keys.push_back(c.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"number", "name", "class", "damage", "task_force",
                                            "nationality", "fuel", "ammunition", "available",
                                            "fire_level", "cargo"}));
}

}  // namespace
}  // namespace morlit

namespace morlit {
namespace {

namespace mp = mappicture;

web::Session demoWithMap() {
  web::Session s = demoSession();
  s.openMap(demo::mapBytes());
  return s;
}

// Reads the position of base 1 straight from an Image through the schema, without the session, so
// the expected cell does not depend on the code under test. The position comes back through x and
// y.
int firstBase(const Image& scenario, int& x, int& y) {
  const schema::RegionDef& bases = *schema::findRegion("bases");
  x = scenario.value(*bases.find("x"), 1);
  y = scenario.value(*bases.find("y"), 1);
  return 1;
}

// The two pictures are compared by the terrain codes read back from them. Both must also equal the
// map itself, so an error shared by the two drawings would show as well.
TEST(WebSessionMap, PicturePixelsAreThoseOfTheCommandLinesPng) {
  web::Session s = demoWithMap();
  for (int scale : {2, 8, 16}) {
    const std::vector<std::uint8_t> rgba = s.mapPixels(scale, false);
    // The command line's PNG of the same map, read back, has the same cells.
    const std::vector<std::uint8_t> png =
        mp::png(mp::fromMap(demo::mapBytes()), mp::defaultPalette(), scale);
    const mp::CellsRead fromPng = mp::readCells(
        {reinterpret_cast<const char*>(png.data()), png.size()}, mp::defaultPalette());
    const mp::CellsRead fromPage =
        mp::cellsFromPixels(100 * scale, 80 * scale, rgba.data(), mp::defaultPalette());
    // A fault would mean that some cell's pixels could not be read as a terrain code.
    ASSERT_TRUE(fromPage.faults.empty()) << scale;
    EXPECT_EQ(fromPage.codes, fromPng.codes) << scale;
    EXPECT_EQ(fromPage.codes, demo::mapBytes()) << scale;
  }
  // 0 and 17 lie just outside the scales that can be drawn; the answer is an empty buffer.
  EXPECT_TRUE(s.mapPixels(0, false).empty());
  EXPECT_TRUE(s.mapPixels(17, false).empty());
}

TEST(WebSessionMap, APaintedPictureWritesWhatItsImportWrites) {
  web::Session s = demoWithMap();
  mp::Picture painted = mp::fromMap(demo::mapBytes());
  // Ten cells of row 5, indexes 510 to 519. The delta is later expected to hold exactly ten map
  // cells, so nothing else may change.
  for (int x = 10; x < 20; ++x) painted.terrain[static_cast<std::size_t>(5 * 100 + x)] = 24;
  const std::vector<std::uint8_t> png = mp::png(painted, mp::defaultPalette(), 4);
  Image imported{demo::mapBytes()};
  std::ostringstream o, e;
  ASSERT_EQ(cli::applyImport({reinterpret_cast<const char*>(png.data()), png.size()}, "p.png", "",
                             nullptr, &imported, {o, e}),
            0);
  // The session takes RGBA while the picture code makes RGB, so each pixel gets an opaque alpha
  // byte. At scale 4 the picture is 400 x 320.
  const mp::Pixels px = mp::pixels(painted, mp::defaultPalette(), 4);
  std::vector<std::uint8_t> rgba;
  for (std::size_t i = 0; i < px.rgb.size(); i += 3)
    rgba.insert(rgba.end(), {px.rgb[i], px.rgb[i + 1], px.rgb[i + 2], 255});
  const web::Outcome out = s.importPicture(rgba, 400, 320);
  ASSERT_TRUE(out.ok);
  EXPECT_EQ(s.mapBytes(), imported.bytes);
  EXPECT_EQ(out.delta.mapCells.size(), 10u);
  // A whole imported picture is one undo step, however many cells it changed.
  EXPECT_TRUE(s.undo().ok);
  EXPECT_EQ(s.mapBytes(), demo::mapBytes());

  // Refused as the import refuses it, and nothing written.
  struct Case {
    int width, height;
    std::string error;
  } refused[] = {
      {300, 200,
       "the picture is 300 x 200 pixels; a map picture is 100 x 80, or k*100 x k*80 for a whole k "
       "from 2 to 16 (800 x 640 as morlit map draws it)"},
  };
  for (const Case& c : refused) {
    // The buffer has the right length for its size, so the refusal is about the size alone: a
    // width of 300 means k = 3, which would need a height of 240 and not 200.
    const std::vector<std::uint8_t> blank(static_cast<std::size_t>(c.width * c.height * 4), 255);
    const web::Outcome r = s.importPicture(blank, c.width, c.height);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errors.at(0), c.error);
  }
  // Here the size is valid, 100 x 80, but the markers drawn over the terrain make the picture
  // unreadable as a map. The hint must name that cause.
  std::vector<std::uint8_t> marked = s.mapPixels(1, true);
  const web::Outcome r = s.importPicture(marked, 100, 80);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.hints,
            Strings{"(a picture drawn with --scenario carries markers; draw one without it)"});
  // Three bytes cannot hold 100 x 80 pixels of four bytes each, 32000 in all; this must be refused
  // before any pixel is read.
  EXPECT_FALSE(s.importPicture({1, 2, 3}, 100, 80).ok);
  EXPECT_EQ(s.mapBytes(), demo::mapBytes());
}

TEST(WebSessionMap, CellInfoNamesTheRecordsOnTheCell) {
  web::Session s = demoWithMap();
  int x = 0, y = 0;
  firstBase(Image{demo::scenarioBytes()}, x, y);
  const std::string here = std::to_string(x) + "," + std::to_string(y);
  const int code = demo::mapBytes()[static_cast<std::size_t>(y * 100 + x)];
  // The first cell of the first row is the name of base 1.
  const std::string base = s.table("bases").cells[0];
  EXPECT_EQ(s.cellInfo(x, y),
            here + ": terrain " + std::to_string(code) + "; bases 1 \"" + base + "\"");
  // A second base on the cell, and a task force there too.
  const web::Outcome out =
      s.edit({cell("bases", 2, "x", std::to_string(x)), cell("bases", 2, "y", std::to_string(y)),
              cell("task_forces", 51, "x", std::to_string(x)),
              cell("task_forces", 51, "y", std::to_string(y))});
  EXPECT_TRUE(out.delta.markers);
  const std::string info = s.cellInfo(x, y);
  EXPECT_NE(info.find("; bases 2 \""), std::string::npos) << info;
  EXPECT_NE(info.find("; task_forces 51 (Allied)"), std::string::npos) << info;
  // Ties the two views together: every marker on this cell must appear in the cell's text under
  // the same heading. At least three are expected: the two bases and the task force.
  int onCell = 0;
  for (const web::Marker& m : s.markers()) {
    if (m.x != x || m.y != y) continue;
    ++onCell;
    EXPECT_NE(info.find("; " + m.heading), std::string::npos) << m.heading;
  }
  EXPECT_GE(onCell, 3);
  // Columns run from 0 to 99, so 100 is the first one outside and gives an empty text.
  EXPECT_EQ(s.cellInfo(100, 0), "");
  EXPECT_EQ(web::pictureSizeFault(800, 640), "");
  // rfind with position 0 tests only whether the message starts with this text.
  EXPECT_EQ(web::pictureSizeFault(800, 641).rfind("the picture is 800 x 641 pixels; ", 0), 0u);
}

// A wall of code 9 down column 50 splits a map of zeros. From 0,0 the fill may take only columns 0
// to 49, 50 * 80 = 4000 cells, although the cells right of the wall have the same code. A start
// outside the map takes nothing.
TEST(WebSessionMap, FillTakesTheConnectedCellsOfOneCode) {
  web::Session s = demoSession();
  s.openMap(std::vector<std::uint8_t>(layout::kMapSize, 0));
  Cells wall;
  for (int y = 0; y < 80; ++y) wall.push_back(cell("map", y * 100 + 50, "terrain", "9"));
  s.edit(wall);
  EXPECT_EQ(s.fillCells(0, 0).size(), 50u * 80);
  EXPECT_EQ(s.fillCells(50, 3).size(), 80u);
  EXPECT_EQ(s.fillCells(-1, 0).size(), 0u);
}

}  // namespace
}  // namespace morlit

namespace morlit {
namespace {

// What the page shows, read whole from the session, and brought up to
// date from deltas alone: the two must agree after every change.
struct Shown {
  std::map<std::string, web::Table> tables;
  std::vector<web::Finding> findings;
  std::string count;
  Strings changes;
  std::vector<std::uint8_t> map;
  std::vector<web::Marker> markers;

  static Shown read(const web::Session& s) {
    Shown v;
    for (const schema::RegionDef& r : schema::kRegions)
      v.tables[std::string(r.key)] = s.table(std::string(r.key));
    v.findings = s.check().findings;
    v.count = s.check().count;
    v.changes = s.changes();
    v.map = s.mapBytes();
    // Brings the map to full length, so that apply() can index any cell number even if the session
    // holds a shorter map or none.
    v.map.resize(layout::kMapSize, 0);
    v.markers = s.markers();
    return v;
  }

  // Applies a delta as the page would. The session is passed in only for the markers, because a
  // delta merely flags that they changed and does not carry them.
  void apply(const web::Delta& d, const web::Session& s) {
    // Each group holds one field of one region for several records, numbers[i] going with
    // texts[i]. For example, ship 2's fuel is column 5 of 10, so it lands in cell (2 - 1) * 10 + 5
    // = 15.
    for (const web::FieldCells& g : d.cells) {
      const schema::RegionDef& r = *schema::findRegion(g.region);
      std::size_t column = 0;
      while (r.fields[column].key != g.field) ++column;
      ASSERT_EQ(g.numbers.size(), g.texts.size());
      for (std::size_t i = 0; i < g.numbers.size(); ++i)
        tables[g.region]
            .cells[static_cast<std::size_t>(g.numbers[i] - r.first) * r.fields.size() + column] =
            g.texts[i];
    }
    for (const web::RowState& row : d.rows)
      tables[row.region]
          .blank[static_cast<std::size_t>(row.number - schema::findRegion(row.region)->first)] =
          row.blank;
    for (const web::MapCell& c : d.mapCells)
      map[static_cast<std::size_t>(c.cell)] = static_cast<std::uint8_t>(c.code);
    // Findings and changes each come as one splice: `start` counts in the old list, so the removed
    // lines must go first and the new ones go in at the same place.
    findings.erase(findings.begin() + d.findings.start,
                   findings.begin() + d.findings.start + d.findings.removed);
    findings.insert(findings.begin() + d.findings.start, d.findings.inserted.begin(),
                    d.findings.inserted.end());
    changes.erase(changes.begin() + d.changes.start,
                  changes.begin() + d.changes.start + d.changes.removed);
    changes.insert(changes.begin() + d.changes.start, d.changes.inserted.begin(),
                   d.changes.inserted.end());
    // Set without a condition, so every delta has to carry the current count, including one from
    // an edit or undo that did nothing.
    count = d.count;
    if (d.markers) markers = s.markers();
  }

  // Uses EXPECT and not ASSERT, so one run reports all the parts that have drifted, with `what`
  // naming the step.
  void expectSame(const Shown& fresh, const std::string& what) const {
    for (const auto& [key, t] : fresh.tables) {
      EXPECT_EQ(tables.at(key).cells, t.cells) << what << ": " << key;
      EXPECT_EQ(tables.at(key).blank, t.blank) << what << ": " << key;
    }
    EXPECT_EQ(findings, fresh.findings) << what;
    EXPECT_EQ(count, fresh.count) << what;
    EXPECT_EQ(changes, fresh.changes) << what;
    EXPECT_EQ(map, fresh.map) << what;
    EXPECT_EQ(markers, fresh.markers) << what;
  }
};

// The cases run one after another on the same session and the same Shown, without a fresh start,
// so an error left by one delta also shows in later steps. The order matters: the weapon renamed
// to "W" is the one made blank further down.
TEST(WebSessionDelta, BringsWhatIsShownToWhatAFreshReadShows) {
  const struct {
    const char* what;
    Cells edits;
  } cases[] = {
      {"a number", {cell("ships", 1, "damage", "30")}},
      // A class's name shows in every ship of the class.
      {"a name shown elsewhere", {cell("ship_classes", 1, "name", "Renamed")}},
      {"a weapon's name", {cell("weapons", 1, "name", "W")}},
      {"a base's name, on the map too", {cell("bases", 1, "name", "Elsewhere")}},
      {"a blank record in use", {cell("ships", 499, "fuel", "5")}},
      {"a record made blank",
       {cell("weapons", 1, "name", ""), cell("weapons", 1, "warhead", "0"),
        cell("weapons", 1, "range", "0"), cell("weapons", 1, "flak", "0"),
        cell("weapons", 1, "accuracy", "0"), cell("weapons", 1, "type", "0")}},
      {"a broken reference", {cell("ships", 2, "class", "0")}},
      {"a base moved", {cell("bases", 2, "x", "3"), cell("bases", 2, "y", "4")}},
      {"map cells", {cell("map", 0, "terrain", "9"), cell("map", 7999, "terrain", "60")}},
      {"the date", {cell("date", 1, "year", "44")}},
  };
  web::Session s = demoSession();
  s.openMap(demo::mapBytes());
  Shown shown = Shown::read(s);
  for (const auto& c : cases) {
    const web::Outcome out = s.edit(c.edits);
    ASSERT_TRUE(out.ok) << c.what << ": " << (out.errors.empty() ? "" : out.errors[0]);
    shown.apply(out.delta, s);
    shown.expectSame(Shown::read(s), c.what);
  }
  // Undone and done again, step by step, and saved.
  while (s.canUndo()) {
    // Undo and redo return deltas just as edits do. Walking all the way back and forward again
    // checks each case in both directions, such as a record turning blank and coming into use
    // again.
    shown.apply(s.undo().delta, s);
    shown.expectSame(Shown::read(s), "undo");
  }
  while (s.canRedo()) {
    shown.apply(s.redo().delta, s);
    shown.expectSame(Shown::read(s), "redo");
  }
  // Both saves are applied before comparing, since the list of changes covers the scenario and the
  // map together.
  shown.apply(s.markSavedAs(s.bytes()), s);
  shown.apply(s.markMapSavedAs(s.mapBytes()), s);
  shown.expectSame(Shown::read(s), "saved");
  EXPECT_TRUE(shown.changes.empty());
}

// The Forces tab's numbers, JSON and chart are what `morlit forces` makes of
// a file of the session's bytes now: after edits, and after they are undone.
TEST(WebSessionForces, AreWhatTheCommandLineCountsOfTheBytesNow) {
  web::Session s = demoSession();
  // All three cells go in one call, so the single undo at the end brings the whole demo back.
  const web::Outcome out =
      s.edit({cell("ships", 2, "available", "222"), cell("air_units", 9, "base", "104"),
              cell("ships", 38, "nationality", "0")});
  ASSERT_TRUE(out.ok) << (out.errors.empty() ? "" : out.errors[0]);

  // Kinkaku sunk, 27 more aircraft on Ginkaku, Corindi of no side.
  const core::Forces f = s.forces();
  const core::SideForces& axis = f.of(inuse::Side::kAxis);
  EXPECT_EQ(axis.sunk, 4);
  std::vector<int> carriers;
  for (const core::Carrier& c : axis.carriers) carriers.push_back(c.ship);
  // Ship 2 is missing because a sunk carrier no longer counts among the carriers.
  EXPECT_EQ(carriers, (std::vector<int>{1, 3, 4}));
  // 48 includes the 27 aircraft just moved there, which puts the ship over its capacity.
  EXPECT_EQ(axis.carriers.back().aircraft, 48);
  EXPECT_TRUE(axis.carriers.back().over());
  EXPECT_EQ(f.of(inuse::Side::kNone).inUse, 1);
  EXPECT_EQ(f.of(inuse::Side::kAllied).inUse, 29);

  // The command line needs a real file, so the session's current bytes are written to one. The
  // chart is given the same path as the command, and both outputs must match character for
  // character.
  const test::ScratchFile file(s.bytes(), "EDITED.DAT");
  const struct {
    std::string format, page;
  } forms[] = {{"json", s.forcesJson()}, {"svg", s.forcesSvg(file.path())}};
  for (const auto& form : forms) {
    const test::CliRun run = test::runCli({"forces", file.path(), "--format", form.format});
    EXPECT_EQ(run.status, 0) << form.format;
    EXPECT_EQ(run.out, form.page) << form.format;
  }

  s.undo();
  const test::ScratchFile demoFile(demo::scenarioBytes(), "DEMO.DAT");
  EXPECT_EQ(s.forcesJson(), test::runCli({"forces", demoFile.path(), "--format", "json"}).out);
}

// Edits at random over random files: whatever they write, the deltas keep up.
TEST(WebSessionDelta, KeepsUpWithRandomEditsOfRandomFiles) {
  // The seed is fixed, so a failing step comes up again when the test is rerun.
  std::mt19937 rng(20270102);
  for (int file = 0; file < 4; ++file) {
    web::Session s;
    std::vector<std::uint8_t> bytes(layout::kScenarioSize);
    // About three bytes in four are zero, which leaves blank records and zero references beside
    // plenty of nonsense values.
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng() % 4 == 0 ? rng() : 0);
    s.open(bytes);
    s.openMap(std::vector<std::uint8_t>(layout::kMapSize, 3));
    Shown shown = Shown::read(s);
    for (int step = 0; step < 25; ++step) {
      Cells edits;
      // The bound is drawn anew on each pass, so the loop makes between one and four edits: the
      // first pass always runs, and the fourth needs a draw of 3.
      for (int k = 0; k < 1 + static_cast<int>(rng() % 4); ++k) {
        const schema::RegionDef& r = schema::kRegions[rng() % std::size(schema::kRegions)];
        const schema::FieldDef& f = r.fields[rng() % r.fields.size()];
        // Stays within first to last, so no edit is refused for its record number; for ships this
        // gives 1 to 499.
        const int n =
            r.first + static_cast<int>(rng() % static_cast<unsigned>(r.last - r.first + 1));
        // Names are zero to three copies of one letter, so they fit and can also be emptied.
        // Numbers stay between 0 and 59, which fits a byte.
        edits.push_back(cell(std::string(r.key), n, std::string(f.key),
                             f.kind == schema::Kind::kName
                                 ? std::string(rng() % 4, 'a' + static_cast<char>(rng() % 26))
                                 : std::to_string(rng() % 60)));
      }
      // About one step in five undoes instead, and the edits just drawn are dropped. The outcome
      // is not checked for success: a step with nothing to undo must still give a delta that
      // leaves what is shown correct.
      const web::Outcome out = rng() % 5 == 0 ? s.undo() : s.edit(edits);
      shown.apply(out.delta, s);
      shown.expectSame(Shown::read(s),
                       "file " + std::to_string(file) + " step " + std::to_string(step));
    }
  }
}

}  // namespace
}  // namespace morlit
