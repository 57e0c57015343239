// The page's session against the command line's own work on the same
// values: the same bytes as an import, the same lines as diff and check,
// and nothing written of an edit that any cell refuses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/import.h"
#include "cli/map_picture.h"
#include "demo.h"
#include "scenario/layout.h"
#include "web/session.h"

namespace morlit {
namespace {

using Json = nlohmann::json;

// A list of cells, even of one: a braced single JSON value would be that value.
Json edit(web::Session& s, const std::vector<Json>& edits) {
  // The session takes its edits and gives its reply as JSON text, so both are converted here and
  // the tests can look up ok, errors and warnings by name.
  return Json::parse(s.edit(Json(edits).dump()));
}

// The value is passed as text even for numeric fields, because parsing it is the session's job:
// "x" for a damage has to come back as an error. For the map, the number is the cell's index
// counted from 0.
Json cell(const std::string& region, int number, const std::string& field,
          const std::string& text) {
  return {{"region", region}, {"number", number}, {"field", field}, {"text", text}};
}

// Only the scenario is opened. Tests that need a map open one themselves, and the refusal "no map
// is open" relies on this.
web::Session demoSession() {
  web::Session s;
  s.open(demo::scenarioBytes());
  return s;
}

TEST(WebSession, TableHasEveryRecordWithTheTextExportsCells) {
  web::Session s = demoSession();
  const Json t = Json::parse(s.table("ships"));
  ASSERT_EQ(t["rows"].size(), static_cast<std::size_t>(layout::kShipCount));
  const Json& first = t["rows"][0];
  EXPECT_EQ(first["number"], 1);
  EXPECT_EQ(first["blank"], false);
  // The cells follow the ships columns without the number, which has its own key. Coded values
  // carry their meaning in brackets after the raw number, as in "51 (Axis TF 1)".
  const Json cells = {"Seiryu",
                      "1 \"Seiryu\"",
                      "0",
                      "51 (Axis TF 1)",
                      "2 (Japanese Navy)",
                      "230",
                      "9",
                      "0 (1/1942)",
                      "0",
                      "0"};
  EXPECT_EQ(first["cells"], cells);
  // Unused records are still listed and only flagged as blank, so the row count stays that of the
  // whole table.
  EXPECT_EQ(t["rows"].back()["blank"], true);
  const Json date = Json::parse(s.table("date"));
  ASSERT_EQ(date["rows"].size(), 1u);
  EXPECT_EQ(date["rows"][0]["blank"], false);
  // An unknown region gives an empty row list, not a failure.
  EXPECT_EQ(Json::parse(s.table("nothing"))["rows"], Json::array());
}

TEST(WebSession, AnEditWritesWhatAnImportOfTheSameValuesWrites) {
  web::Session s = demoSession();
  // One call changes three regions, with a value above the editor's limit, a name outside ASCII
  // and a negative number among them.
  const Json out = edit(s, {cell("ships", 1, "damage", "251"), cell("ships", 2, "name", "Émile"),
                            cell("bases", 3, "fuel", "-5"), cell("date", 1, "year", "43")});
  ASSERT_EQ(out["ok"], true) << out.dump();

  // The same four values are imported in two steps, ship 1 from CSV and the others from JSON, into
  // a fresh copy of the demo. The map pointer is null because no map data is involved.
  Image imported{demo::scenarioBytes()};
  std::ostringstream o, e;
  const std::string csv = "number,damage\n1,251\n";
  ASSERT_EQ(cli::applyImport(csv, "ships.csv", "", &imported, nullptr, {o, e}), 0);
  const std::string json =
      R"({"ships":[{"number":2,"name":"Émile"}],"bases":[{"number":3,"fuel":-5}],"date":{"year":43}})";
  ASSERT_EQ(cli::applyImport(json, "x.json", "", &imported, nullptr, {o, e}), 0);
  EXPECT_EQ(s.bytes(), imported.bytes);
  // The value is stored as 251 and only warned about, whereas typing it in the weapon of choice,
  // the editor's own entry, would store 250.
  EXPECT_EQ(out["warnings"],
            Json::array({"ships 1: damage: 251 is beyond what the editor's entry gives (it would "
                         "store 250); written as given"}));
  // Changes are listed date first, then ships, then bases, although the edit named the ships
  // first. Ship 2 is headed by its new name. The escapes are the two UTF-8 bytes of É; the second
  // ends before the m, which is no hex digit.
  EXPECT_EQ(Json::parse(s.changes())["lines"],
            Json::array({"date: year 42 -> 43", "ships 1 \"Seiryu\": damage 0 -> 251",
                         "ships 2 \"\xC3\x89mile\": name \"Kinkaku\" -> \"\xC3\x89mile\"",
                         "bases 3 \"Shiomura\": fuel 6000 -> -5"}))
      << s.changes();
}

// In the first case a valid damage comes before the bad fuel, and it must not be written either.
// In the second both cells are bad, and the error expected first is that of the earlier cell.
TEST(WebSession, OneRefusedCellWritesNothingAndNamesTheFirst) {
  struct Case {
    std::vector<Json> edits;
    std::string error;
  } cases[] = {
      {{cell("ships", 1, "damage", "30"), cell("ships", 1, "fuel", "300")},
       "ships 1: fuel: 300 does not fit a byte (0-255)"},
      {{cell("ships", 1, "damage", "x"), cell("ships", 2, "fuel", "300")},
       "ships 1: damage: \"x\" is not a whole number"},
      {{cell("ships", 0, "damage", "1")}, "ships 0: no such record (1-499)"},
      {{cell("ships", 1, "hull", "1")}, "ships 1: hull: no such field"},
      {{cell("ships", 1, "name", "ABCDEFGHIJKLMNOPQRSTU")},
       "ships 1: name: \"ABCDEFGHIJKLMNOPQRSTU\" is 21 characters long; the slot holds 15"},
      {{cell("weapons", 1, "name", "日本")}, "weapons 1: name: U+65E5 has no code page 437 glyph"},
      {{cell("map", 0, "terrain", "3")}, "no map is open"},
  };
  for (const Case& c : cases) {
    web::Session s = demoSession();
    const Json out = edit(s, c.edits);
    EXPECT_EQ(out["ok"], false) << out.dump();
    EXPECT_EQ(out["errors"][0], c.error) << out.dump();
    // A refused edit must leave no undo step behind as well as no changed byte.
    EXPECT_EQ(s.bytes(), demo::scenarioBytes()) << out.dump();
    EXPECT_FALSE(s.canUndo());
  }
  web::Session s = demoSession();
  // Input that is not a list of complete cells is refused too. The last entry has number
  // 4294967297, which is 2^32 + 1: cut to 32 bits it would be 1 and would change ship 1.
  for (const char* bad :
       {"", "{", "[1]", R"([{"region":"ships"}])", "null",
        R"([{"region":"ships","number":4294967297,"field":"damage","text":"9"}])"})
    EXPECT_EQ(Json::parse(s.edit(bad))["ok"], false) << bad;
  EXPECT_EQ(s.bytes(), demo::scenarioBytes());
}

TEST(WebSession, EachWritingEditIsOneUndoStep) {
  web::Session s = demoSession();
  edit(s, {cell("ships", 1, "damage", "30"), cell("ships", 2, "damage", "40")});
  const auto afterFirst = s.bytes();
  edit(s, {cell("ships", 1, "damage", "30")});  // no change: no step
  edit(s, {cell("ships", 3, "damage", "50")});
  // The first undo takes back ship 3 alone.
  EXPECT_TRUE(s.undo());
  EXPECT_EQ(s.bytes(), afterFirst);
  // The second undo must reach the opened bytes, with ships 1 and 2 restored together. Had the
  // edit without a change been recorded, this undo would have used up that empty step and stayed
  // at afterFirst.
  EXPECT_TRUE(s.undo());
  EXPECT_EQ(s.bytes(), demo::scenarioBytes());
  EXPECT_FALSE(s.dirty());
  EXPECT_FALSE(s.undo());
  EXPECT_TRUE(s.redo());
  EXPECT_EQ(s.bytes(), afterFirst);
  edit(s, {cell("ships", 4, "damage", "1")});  // a new edit drops what could be redone
  EXPECT_FALSE(s.canRedo());
}

TEST(WebSession, SavedIsWhatChangesAndDirtyCountFrom) {
  web::Session s = demoSession();
  edit(s, {cell("ships", 1, "damage", "30")});
  EXPECT_TRUE(s.dirty());
  // Saving moves the point that changes are counted from, but keeps the undo history, as the undo
  // further down shows.
  s.markSaved();
  EXPECT_FALSE(s.dirty());
  EXPECT_EQ(s.savedBytes(), s.bytes());
  EXPECT_EQ(Json::parse(s.changes())["lines"], Json::array());
  // Undoing past the save makes the file differ from what was saved, so the change is reported in
  // reverse, from 30 back to 0.
  s.undo();
  EXPECT_EQ(Json::parse(s.changes())["lines"], Json::array({"ships 1 \"Seiryu\": damage 30 -> 0"}));
  // A save that wrote older bytes leaves the edit since as a change.
  edit(s, {cell("ships", 2, "damage", "7")});
  // Ship 1 is back at its demo value after the undo, so against the demo bytes only ship 2's
  // damage remains as a change.
  s.markSavedAs(demo::scenarioBytes());
  EXPECT_TRUE(s.dirty());
  EXPECT_EQ(Json::parse(s.changes())["lines"], Json::array({"ships 2 \"Kinkaku\": damage 0 -> 7"}));
}

TEST(WebSession, CheckAsTheCommandLinePrintsIt) {
  web::Session s = demoSession();
  EXPECT_EQ(Json::parse(s.check())["count"], "0 errors, 0 warnings");
  // A class of 0 is accepted by the edit and reported only by the check.
  edit(s, {cell("ships", 1, "class", "0")});
  const Json c = Json::parse(s.check());
  EXPECT_EQ(c["count"], "1 error, 0 warnings");
  // The finding is compared as a whole object, so an added or missing key fails the test. Region,
  // number and field identify the cell that the printed line speaks of.
  const Json finding = {{"line", "error: ships 1 \"Seiryu\": class 0 names no ship class"},
                        {"error", true},
                        {"region", "ships"},
                        {"number", 1},
                        {"field", "class"}};
  EXPECT_EQ(c["findings"][0], finding);
}

TEST(WebSession, AFileOfAnotherLengthOpensAndKeepsItsLength) {
  // An empty file, one of three bytes and one seven bytes too long.
  for (std::size_t size :
       {std::size_t{0}, std::size_t{3}, std::size_t{layout::kScenarioSize + 7}}) {
    web::Session s;
    std::vector<std::uint8_t> bytes(size, 0);
    s.open(bytes);
    const Json c = Json::parse(s.check());
    EXPECT_EQ(c["findings"][0]["line"],
              "warning: file: length " + std::to_string(size) + " is not 39160");
    // The bytes are neither padded nor cut to the expected length, yet the ships table below still
    // has its full number of rows.
    EXPECT_EQ(s.bytes().size(), size);
    EXPECT_EQ(Json::parse(s.table("ships"))["rows"].size(),
              static_cast<std::size_t>(layout::kShipCount));
  }
}

TEST(WebSession, MapCellsAndTheMapsLength) {
  web::Session s = demoSession();
  s.openMap(demo::mapBytes());
  // Cells are stored row by row, so x 12, y 34 is index 12 + 34 * 100 = 3412. Messages give the
  // same cell as "12,34".
  const std::uint8_t was = s.mapBytes()[12 + 34 * layout::kMapWidth];
  const Json out = edit(s, {cell("map", 12 + 34 * layout::kMapWidth, "terrain", "77")});
  EXPECT_EQ(out["warnings"], Json::array({"map 12,34: 77 is beyond what the editor's entry gives "
                                          "(it would store 55); written as given"}));
  EXPECT_EQ(Json::parse(s.changes())["lines"],
            Json::array({"map 12,34: " + std::to_string(was) + " -> 77"}));
  // The map and the scenario each have their own unsaved state; an edit to one must not mark the
  // other.
  EXPECT_TRUE(s.mapDirty());
  EXPECT_FALSE(s.dirty());
  // Ten bytes are far short of the 100 x 80 = 8000 cells. The map still opens, and the check
  // reports its length.
  s.openMap(std::vector<std::uint8_t>(10, 0));
  EXPECT_EQ(Json::parse(s.check())["findings"][0]["line"],
            "warning: file: length 10 is below 8000");
}

TEST(WebSession, SchemaColumnsAreTheCsvHeader) {
  const Json j = Json::parse(web::schemaJson());
  std::ostringstream o, e;
  ASSERT_EQ(j["regions"].size(), std::size(schema::kRegions));
  EXPECT_EQ(j["regions"][0]["key"], "date");
  EXPECT_EQ(j["regions"][0]["columns"][0]["key"], "minute");
  // Regions are looked up by position, so adding one ahead of the ships in the schema moves this
  // index.
  const Json& ships = j["regions"][4];
  EXPECT_EQ(ships["key"], "ships");
  std::vector<std::string> keys;
  for (const Json& c : ships["columns"]) keys.push_back(c["key"]);
  // After "number" the keys stand in the same order as the cells in a row of the ships table.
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

// Looks up base 1's position through the schema and hands it back in x and y. The return value is
// just the record number.
int firstBase(const Image& scenario, int& x, int& y) {
  const schema::RegionDef& bases = *schema::findRegion("bases");
  x = scenario.value(*bases.find("x"), 1);
  y = scenario.value(*bases.find("y"), 1);
  return 1;
}

TEST(WebSessionMap, PicturePixelsAreThoseOfTheCommandLinesPng) {
  web::Session s = demoWithMap();
  for (int scale : {2, 8, 16}) {
    // The pixels have four bytes each, and false leaves the markers out. With markers the picture
    // could not be read back into cells.
    const std::vector<std::uint8_t> rgba = s.mapPixels(scale, false);
    // The command line's PNG of the same map, read back, has the same cells.
    const std::vector<std::uint8_t> png =
        mp::png(mp::fromMap(demo::mapBytes()), mp::defaultPalette(), scale);
    const mp::CellsRead fromPng = mp::readCells(
        {reinterpret_cast<const char*>(png.data()), png.size()}, mp::defaultPalette());
    // The size passed must match the pixels: at scale 8 it is 800 x 640.
    const mp::CellsRead fromPage =
        mp::cellsFromPixels(100 * scale, 80 * scale, rgba.data(), mp::defaultPalette());
    ASSERT_TRUE(fromPage.faults.empty()) << scale;
    EXPECT_EQ(fromPage.codes, fromPng.codes) << scale;
    // Reading the picture back must give the original terrain codes exactly, not merely agree with
    // the PNG.
    EXPECT_EQ(fromPage.codes, demo::mapBytes()) << scale;
  }
  // Scales 0 and 17 lie just outside the range from 1 to 16 and give an empty result.
  EXPECT_TRUE(s.mapPixels(0, false).empty());
  EXPECT_TRUE(s.mapPixels(17, false).empty());
}

TEST(WebSessionMap, APaintedPictureWritesWhatItsImportWrites) {
  web::Session s = demoWithMap();
  mp::Picture painted = mp::fromMap(demo::mapBytes());
  // Paints ten cells of row 5, x 10 to 19, which are indexes 510 to 519.
  for (int x = 10; x < 20; ++x) painted.terrain[static_cast<std::size_t>(5 * 100 + x)] = 24;
  const std::vector<std::uint8_t> png = mp::png(painted, mp::defaultPalette(), 4);
  Image imported{demo::mapBytes()};
  std::ostringstream o, e;
  ASSERT_EQ(cli::applyImport({reinterpret_cast<const char*>(png.data()), png.size()}, "p.png", "",
                             nullptr, &imported, {o, e}),
            0);
  const mp::Pixels px = mp::pixels(painted, mp::defaultPalette(), 4);
  std::vector<std::uint8_t> rgba;
  // The drawn pixels have three bytes each while the session takes four, so an opaque alpha of 255
  // is added to each.
  for (std::size_t i = 0; i < px.rgb.size(); i += 3)
    rgba.insert(rgba.end(), {px.rgb[i], px.rgb[i + 1], px.rgb[i + 2], 255});
  const Json out = Json::parse(s.importPicture(rgba, 400, 320));
  ASSERT_EQ(out["ok"], true) << out.dump();
  EXPECT_EQ(s.mapBytes(), imported.bytes);
  // The whole picture counts as one undo step, however many cells it changed.
  EXPECT_TRUE(s.undo());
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
  // 300 x 200 fails because no single factor fits both sides: 300 is 3 * 100, but 3 * 80 would be
  // 240.
  for (const Case& c : refused) {
    const std::vector<std::uint8_t> blank(static_cast<std::size_t>(c.width * c.height * 4), 255);
    const Json r = Json::parse(s.importPicture(blank, c.width, c.height));
    EXPECT_EQ(r["ok"], false);
    EXPECT_EQ(r["errors"][0], c.error);
  }
  // True draws the markers over the terrain. The size is right at 100 x 80, so it is the markers
  // that get this picture refused, with a hint on what to do.
  std::vector<std::uint8_t> marked = s.mapPixels(1, true);
  const Json r = Json::parse(s.importPicture(marked, 100, 80));
  EXPECT_EQ(r["ok"], false);
  EXPECT_EQ(
      r["hints"],
      Json::array({"(a picture drawn with --scenario carries markers; draw one without it)"}));
  // A 100 x 80 picture needs 32000 bytes; three must be refused and not read past their end.
  EXPECT_EQ(Json::parse(s.importPicture({1, 2, 3}, 100, 80))["ok"], false);
  EXPECT_EQ(s.mapBytes(), demo::mapBytes());
}

TEST(WebSessionMap, CellInfoNamesTheRecordsOnTheCell) {
  web::Session s = demoWithMap();
  int x = 0, y = 0;
  firstBase(Image{demo::scenarioBytes()}, x, y);
  const std::string here = std::to_string(x) + "," + std::to_string(y);
  const int code = demo::mapBytes()[static_cast<std::size_t>(y * 100 + x)];
  // The first cell of a bases row is the base's name.
  const Json base = Json::parse(s.table("bases"))["rows"][0]["cells"][0];
  EXPECT_EQ(s.cellInfo(x, y), here + ": terrain " + std::to_string(code) + "; bases 1 \"" +
                                  base.get<std::string>() + "\"");
  // A second base on the cell, and a task force there too.
  edit(s, {cell("bases", 2, "x", std::to_string(x)), cell("bases", 2, "y", std::to_string(y)),
           cell("task_forces", 51, "x", std::to_string(x)),
           cell("task_forces", 51, "y", std::to_string(y))});
  const std::string info = s.cellInfo(x, y);
  EXPECT_NE(info.find("; bases 2 \""), std::string::npos) << info;
  EXPECT_NE(info.find("; task_forces 51 (Allied)"), std::string::npos) << info;
  int onCell = 0;
  // Each marker drawn on this cell must also be named in its info text, so picture and text cannot
  // disagree.
  for (const Json& m : Json::parse(s.markers())) {
    if (m["x"] != x || m["y"] != y) continue;
    ++onCell;
    EXPECT_NE(info.find("; " + m["heading"].get<std::string>()), std::string::npos) << m.dump();
  }
  // Base 1 was there from the start; base 2 and task force 51 were moved onto the cell.
  EXPECT_GE(onCell, 3);
  // Columns run from 0 to 99, so x 100 is off the map and gives an empty text.
  EXPECT_EQ(s.cellInfo(100, 0), "");
  // An empty string means the size is fine; one pixel row more already breaks the 8 * 80 height.
  EXPECT_EQ(web::pictureSizeFault(800, 640), "");
  EXPECT_EQ(web::pictureSizeFault(800, 641).rfind("the picture is 800 x 641 pixels; ", 0), 0u);
}

TEST(WebSessionMap, FillTakesTheConnectedCellsOfOneCode) {
  web::Session s = demoSession();
  s.openMap(std::vector<std::uint8_t>(layout::kMapSize, 0));
  std::vector<Json> wall;
  // A wall down column 50 over all 80 rows splits the map in two.
  for (int y = 0; y < 80; ++y) wall.push_back(cell("map", y * 100 + 50, "terrain", "9"));
  edit(s, wall);
  // Only the 50 columns left of the wall count, 4000 cells. The 49 columns to its right hold the
  // same code but are not connected.
  EXPECT_EQ(Json::parse(s.fillCells(0, 0)).size(), 50u * 80);
  EXPECT_EQ(Json::parse(s.fillCells(50, 3)).size(), 80u);
  // A start off the map gives an empty list.
  EXPECT_EQ(Json::parse(s.fillCells(-1, 0)).size(), 0u);
}

}  // namespace
}  // namespace morlit
