// `morlit map`: the SVG's cells, titles and markers, the PNG's pixels, the
// palette file, the terminal's half blocks and the command's refusals.

#include "cli/map.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "cli/map_picture.h"
#include "demo.h"
#include "small_scenario.h"
#include "support.h"

namespace morlit {
namespace {

namespace fs = std::filesystem;
namespace mp = mappicture;
using cli::MapOptions;

// The search goes on one character after each hit, so overlapping ones count too. The tests pass
// enough of the markup around a value that a hit stands for one element.
int count(const std::string& s, const std::string& what) {
  int n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// A full grid of 0 with the given cells set. The first number of a pair is the offset, y * 100 +
// x, and must be below 8000, as nothing checks it; 34 * 100 + 12 is cell 12,34.
std::vector<std::uint8_t> mapWith(std::initializer_list<std::pair<int, int>> cells) {
  std::vector<std::uint8_t> m(layout::kMapSize, 0);
  for (auto [at, code] : cells) m[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(code);
  return m;
}

// Three bytes a pixel, rows from the top without padding, so pixel x, y starts at (y * width + x)
// * 3. at() checks no bounds, and a picture that failed to decode has no pixels, so look at width
// first.
struct Decoded {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  mp::Rgb at(int x, int y) const {
    const std::uint8_t* p = &rgb[static_cast<std::size_t>((y * width + x) * 3)];
    return {p[0], p[1], p[2]};
  }
};
// Width and height are set last, so each failure returns them as 0 and a test of the size is also
// a test that the bytes are a readable PNG.
Decoded decode(const std::vector<std::uint8_t>& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Decoded d;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return d;
  // The format must be set before PNG_IMAGE_SIZE, which works out the buffer from it: 800 x 640
  // pixels at three bytes are 1536000 bytes.
  image.format = PNG_FORMAT_RGB;
  d.rgb.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks libpng for rows packed without gaps, which at() counts on.
  if (!png_image_finish_read(&image, nullptr, d.rgb.data(), 0, nullptr)) return d;
  d.width = static_cast<int>(image.width);
  d.height = static_cast<int>(image.height);
  return d;
}

TEST(MapPicture, SvgHasEveryCellWithItsTitleAndAMarkerPerBase) {
  // Two cells set and the rest 0 give three codes in all, the ones the legend is checked for
  // below.
  mp::Picture picture = mp::fromMap(mapWith({{34 * 100 + 12, 51}, {7999, 3}}));
  Image scenario = test::smallScenario();
  // The name holds the three characters that need escaping in XML, and byte 0x82, which has to
  // come out as the two UTF-8 bytes of é.
  scenario.setName(*schema::findRegion("bases")->nameField(), 1, "A&B <\x82>");
  mp::addMarkers(picture, scenario);
  const std::string svg = mp::svg(picture, mp::defaultPalette(), "M&M.MAP");

  // rfind from position 0 can match only at the very start, so this tests the prefix.
  EXPECT_EQ(
      svg.rfind(
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"",
          0),
      0u);
  // One square for each of the 100 x 80 cells.
  EXPECT_EQ(count(svg, "\" width=\"8\" height=\"8\" fill=\""), 8000);
  EXPECT_EQ(count(svg, "<title>12,34: 51</title>"), 1);
  EXPECT_EQ(count(svg, "<title>99,79: 3</title>"), 1);
  // Cells are 8 units wide: 12 * 8 = 96 and 34 * 8 = 272.
  EXPECT_EQ(count(svg, "<rect x=\"96\" y=\"272\" width=\"8\" height=\"8\" fill=\"#c8c8c8\">"), 1);
  EXPECT_EQ(count(svg, "<title>M&amp;M.MAP</title>"), 1);
  EXPECT_EQ(count(svg, "<g class=\"base\">"), 2);
  EXPECT_EQ(count(svg, "<g class=\"task-force\">"), 2);
  EXPECT_EQ(count(svg, ">A&amp;B &lt;\u00e9&gt;</text>"), 1);
  EXPECT_EQ(count(svg, ">South</text>"), 1);
  EXPECT_EQ(count(svg, ">TF 1</text>"), 1);
  EXPECT_EQ(count(svg, ">TF 51</text>"), 1);
  // Axis base 1 at 10,10 in red, Allied base 2 at 60,60 in blue.
  EXPECT_EQ(count(svg, "<circle cx=\"84\" cy=\"84\" r=\"4\" fill=\"#d62728\""), 1);
  // A marker's centre is the middle of its cell: 10 * 8 + 4 = 84 and 60 * 8 + 4 = 484.
  EXPECT_EQ(count(svg, "<circle cx=\"484\" cy=\"484\" r=\"4\" fill=\"#1f5fd6\""), 1);
  // The legend: the three codes present, none other.
  EXPECT_EQ(count(svg, "\">0</text>"), 1);
  EXPECT_EQ(count(svg, "\">3</text>"), 1);
  EXPECT_EQ(count(svg, "\">51</text>"), 1);
  EXPECT_EQ(count(svg, "\">1</text>"), 0);
}

TEST(MapPicture, MarkersOnlyForRecordsInUseOnTheMap) {
  // The fixture brings bases 1 and 2 and task forces 1 and 51, all of them with markers. The edits
  // take base 2 and task force 51 away, add task force 7, and set up records that look used in one
  // respect only.
  Image scenario = test::smallScenario();
  test::set(scenario, "task_forces", "x", 51, 222);   // unavailable
  test::set(scenario, "task_forces", "ships", 7, 1);  // in use by its count
  test::set(scenario, "task_forces", "x", 7, 5);
  test::set(scenario, "task_forces", "y", 7, 6);
  test::set(scenario, "task_forces", "ships", 50, 1);  // never a task force
  test::set(scenario, "task_forces", "x", 50, 5);
  test::set(scenario, "task_forces", "x", 9, 9);  // not in use
  test::set(scenario, "bases", "x", 3, 30);       // no name
  test::set(scenario, "bases", "owner", 2, 11);
  test::set(scenario, "bases", "y", 2, 80);  // off the map
  // Markers come from the scenario alone, so an empty map will do.
  mp::Picture picture = mp::fromMap({});
  mp::addMarkers(picture, scenario);
  std::vector<std::string> got;
  for (const mp::Marker& m : picture.markers)
    got.push_back(m.label + " " + std::to_string(m.x) + "," + std::to_string(m.y) + " " +
                  mp::hex(m.colour) + " " + m.title);
  // Bases come before task forces, each in the order of their numbers. Row 80 is the first below
  // the grid, which ends at 79.
  EXPECT_EQ(got, (std::vector<std::string>{"North 10,10 #d62728 Base 1 North (Axis): 10,10",
                                           "TF 1 20,20 #d62728 TF 1 (Axis): 20,20",
                                           "TF 7 5,6 #d62728 TF 7 (Axis): 5,6"}));
}

TEST(MapPicture, PngIs800By640InThePaletteColours) {
  mp::Palette palette = mp::defaultPalette();
  // A colour that is not the default shows that the picture uses the palette it is given.
  palette.colour[7] = {1, 2, 3};
  mp::Picture picture = mp::fromMap(mapWith({{0, 7}, {79 * 100 + 99, 51}, {40 * 100 + 50, 20}}));
  mp::addMarkers(picture, test::smallScenario());
  const Decoded d = decode(mp::png(picture, palette));
  ASSERT_EQ(d.width, 800);
  ASSERT_EQ(d.height, 640);
  EXPECT_EQ(d.at(0, 0), (mp::Rgb{1, 2, 3}));
  // Cell 0,0 covers pixels 0 to 7 each way, so 7 is its last pixel and 8 belongs to its neighbour.
  EXPECT_EQ(d.at(7, 7), (mp::Rgb{1, 2, 3}));
  EXPECT_EQ(d.at(8, 0), palette.colour[0]);
  // 799 / 8 = 99 and 639 / 8 = 79: the last pixel lies in the last cell.
  EXPECT_EQ(d.at(799, 639), palette.colour[51]);
  EXPECT_EQ(d.at(50 * 8 + 3, 40 * 8 + 5), palette.colour[20]);
  // Base 1 at 10,10: a red square framed in black.
  EXPECT_EQ(d.at(80, 80), (mp::Rgb{0, 0, 0}));
  // Cell 10,10 starts at pixel 80, where the frame is; 84 is inside it.
  EXPECT_EQ(d.at(84, 84), mp::kAxis);
  // Task force 51 at 50,50: a blue diamond; the cell's corners keep the sea.
  EXPECT_EQ(d.at(403, 403), mp::kAllied);
  EXPECT_EQ(d.at(400, 400), palette.colour[0]);
}

// The good text mixes a comment, an empty line, blanks around fields, a label, a CR LF ending and
// the highest code, 255. Codes it does not name keep their default colour.
TEST(MapPicture, PaletteLines) {
  std::string error;
  const auto p =
      mp::parsePalette("# sea\n0,#102030\n\n 51 , #A0B0C0 ,airfield\r\n255,#ffffff\n", error);
  ASSERT_TRUE(p) << error;
  EXPECT_EQ(p->colour[0], (mp::Rgb{0x10, 0x20, 0x30}));
  EXPECT_EQ(p->colour[51], (mp::Rgb{0xa0, 0xb0, 0xc0}));
  EXPECT_EQ(p->label[51], "airfield");
  EXPECT_EQ(p->colour[1], mp::defaultPalette().colour[1]);

  const std::pair<std::string, std::string> bad[] = {
      {"0,#102030\n256,#000000\n", "line 2: code \"256\" is not 0-255"},
      {"x,#000000\n", "line 1: code \"x\" is not 0-255"},
      {"-1,#000000\n", "line 1: code \"-1\" is not 0-255"},
      {"1,red\n", "line 1: colour \"red\" is not #rrggbb"},
      {"1,#12345g\n", "line 1: colour \"#12345g\" is not #rrggbb"},
      {"1,#1234567\n", "line 1: colour \"#1234567\" is not #rrggbb"},
      {"\n\n1\n", "line 3: expected code,#rrggbb or code,#rrggbb,label"},
      {"1,#000000,a,b\n", "line 1: expected code,#rrggbb or code,#rrggbb,label"},
      {"1,#000000,\"open\n", "line 1: error parsing data while strict checking enabled"},
  };
  for (const auto& [text, message] : bad) {
    // Cleared so that a message left by the text before cannot pass for this one's.
    error.clear();
    EXPECT_FALSE(mp::parsePalette(text, error)) << text;
    EXPECT_EQ(error, message) << text;
  }
}

// In 256 colours the cube starts at 16 with six levels a channel: 0x5f, 0x87 and 0xaf are levels
// 1, 2 and 3, giving 16 + 36 + 12 + 3 = 67. The greys start at 232 and go up by 10 from 8, so 0x80
// = 128 is 232 + 12 = 244. Black gives the cube's 16, not 0.
TEST(MapPicture, NearestTerminalColour) {
  EXPECT_EQ(mp::nearestColour({0, 0, 0}, 256), 16);
  EXPECT_EQ(mp::nearestColour({0x5f, 0x87, 0xaf}, 256), 16 + 36 * 1 + 6 * 2 + 3);
  EXPECT_EQ(mp::nearestColour({0x80, 0x80, 0x80}, 256), 244);
  EXPECT_EQ(mp::nearestColour({0xff, 0x10, 0x10}, 16), 9);
  EXPECT_EQ(mp::nearestColour({0xff, 0x10, 0x10}, 8), 1);
  EXPECT_EQ(mp::nearestColour({0xf0, 0xf0, 0xf0}, 8), 7);
}

// A terminal whose sequences show as text.
bool fakeTerminal(TerminalColours& tc, std::string&) {
  // 120 columns leave room for the map's 100, and a mark such as "<F16>" lets the expected output
  // be written as plain text.
  tc.colours = 256;
  tc.width = 120;
  for (int i = 0; i < 256; ++i) {
    tc.setaf.push_back("<F" + std::to_string(i) + ">");
    tc.setab.push_back("<B" + std::to_string(i) + ">");
  }
  tc.reset = "<R>";
  return true;
}
// One column short of the 100 a map needs, the closest width that is refused.
bool narrowTerminal(TerminalColours& tc, std::string& error) {
  fakeTerminal(tc, error);
  tc.width = 99;
  return true;
}
// Fails as a loader does for an unknown TERM: false, with the reason in error for the command to
// print.
bool noTerminal(TerminalColours&, std::string& error) {
  error = "no terminfo entry for TERM 'bogus'";
  return false;
}

struct MapRun {
  int status;
  std::string out, err;
};
// Runs the command inside the test program with string streams for its output, so that both texts
// and the status can be compared exactly.
MapRun map(const MapOptions& opt) {
  std::ostringstream out, err;
  const int status = cli::runMap(opt, {out, err});
  return {status, out.str(), err.str()};
}

// mapFile has to stay declared before dir, which is initialised from it. Pictures and palettes are
// written beside DEMO.MAP, so files() can show what a command left in the folder.
class MapCommand : public ::testing::Test {
 protected:
  // The loader is shared by the whole program; without this a fake terminal would still be set in
  // the next test.
  void TearDown() override { setTerminalColoursLoader(nullptr); }
  test::ScratchFile mapFile{demo::mapBytes(), "DEMO.MAP"};
  fs::path dir = mapFile.dir();
  std::string path(const std::string& name) const { return (dir / name).string(); }
  // A missing file reads as no bytes, which decode then reports as width 0.
  std::vector<std::uint8_t> slurp(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void spit(const std::string& name, std::string_view text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }
  // Sorted, because a directory is listed in no fixed order.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(MapCommand, TerminalTwoCellsACharacter) {
  setTerminalColoursLoader(fakeTerminal);
  mp::Palette palette = mp::defaultPalette();
  // Offsets 0 and 100 are the upper and lower half of the first character, 1 and 101 those of the
  // second.
  test::ScratchFile tiny(mapWith({{0, 3}, {100, 4}, {101, 4}, {1, 4}}), "T.MAP");
  // The options in order: map, scenario, palette, output file, terminal and scale, where {} means
  // that no scale was given.
  const MapRun r = map({tiny.path(), "", "", "", true, {}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const auto colour = [&](int code) {
    return std::to_string(mp::nearestColour(palette.colour[code], 256));
  };
  // The upper cell is the half block's foreground and the lower its background. A colour is sent
  // only when it changes: the second character keeps the background of 4 and needs just a new
  // foreground, the third needs both.
  std::string first = "<F" + colour(3) + "><B" + colour(4) + ">\u2580<F" + colour(4) + ">\u2580<F" +
                      colour(0) + "><B" + colour(0) + ">";
  for (int x = 2; x < 100; ++x) first += "\u2580";
  // The reset at the end of a line drops both colours, so the next line has to set them again even
  // though they are the same.
  std::string plain = "<F" + colour(0) + "><B" + colour(0) + ">";
  for (int x = 0; x < 100; ++x) plain += "\u2580";
  std::string want = first + "<R>\n";
  // 80 rows at two a character make 40 lines; the first is already in want.
  for (int row = 1; row < 40; ++row) want += plain + "<R>\n";
  EXPECT_EQ(r.out, want);
}

TEST_F(MapCommand, TerminalRefusals) {
  setTerminalColoursLoader(narrowTerminal);
  MapRun r = map({mapFile.path(), "", "", "", true, {}});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "morlit: --terminal: the map needs 100 columns, the terminal has 99\n");
  setTerminalColoursLoader(noTerminal);
  r = map({mapFile.path(), "", "", "", true, {}});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "morlit: --terminal: no terminfo entry for TERM 'bogus'\n");
  // With no loader set the command behaves as a build without a terminal library.
  setTerminalColoursLoader(nullptr);
  r = map({mapFile.path(), "", "", "", true, {}});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "morlit: --terminal: no terminal library in this build\n");
}

TEST_F(MapCommand, WritesSvgAndPngInPlaceOfAnOldFile) {
  test::ScratchFile scenario(test::smallScenario().bytes, "S.DAT");
  spit("map.svg", "old");
  MapRun r = map({mapFile.path(), scenario.path(), "", path("map.svg"), false, {}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
  const auto svg = slurp("map.svg");
  EXPECT_EQ(count(std::string(svg.begin(), svg.end()), "<g class=\"base\">"), 2);

  // Only code 20 gets a new colour, so the airfield below still has to show its default.
  spit("p.txt", "20,#010203\n");
  r = map({mapFile.path(), "", path("p.txt"), path("map.png"), false, {}});
  EXPECT_EQ(r.status, 0);
  const Decoded d = decode(slurp("map.png"));
  EXPECT_EQ(d.width, 800);
  // Takeshiro's cell 12,12 is an airfield (51); the demo's lowland is 20.
  EXPECT_EQ(d.at(12 * 8 + 2, 12 * 8 + 2), mp::defaultPalette().colour[51]);
  const auto demoMap = demo::mapBytes();
  // Finds the first lowland cell by its offset; % 100 is its column and / 100 its row, and times 8
  // gives its top left pixel.
  const auto lowland =
      std::find(demoMap.begin(), demoMap.end(), demo::terrain::kLowland) - demoMap.begin();
  EXPECT_EQ(d.at(static_cast<int>(lowland % 100) * 8, static_cast<int>(lowland / 100) * 8),
            (mp::Rgb{1, 2, 3}));
  // The old map.svg was replaced and no temporary file is left.
  EXPECT_EQ(files(), (std::vector<std::string>{"DEMO.MAP", "map.png", "map.svg", "p.txt"}));
}

TEST_F(MapCommand, ScaleIsThePixelsOfACellsSide) {
  test::ScratchFile scenario(test::smallScenario().bytes, "S.DAT");
  const mp::Palette palette = mp::defaultPalette();
  // Takeshiro's airfield (51) at 12,12 beside the demo's lowland at 13,12.
  const auto demoMap = demo::mapBytes();
  const mp::Rgb airfield = palette.colour[51], east = palette.colour[demoMap[12 * 100 + 13]];
  // The edge between the two cells can be seen only if their colours differ, so this has to hold
  // before the pixels mean anything.
  ASSERT_NE(airfield, east);
  // Both ends of the allowed range, 1 and 16, and 2, which is still too small for a frame. The
  // picture measures 100 by 80 times the scale.
  struct Case {
    int scale, width, height;
  } cases[] = {{1, 100, 80}, {2, 200, 160}, {16, 1600, 1280}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    const int k = c.scale;
    MapRun r = map({mapFile.path(), "", "", path("map.png"), false, k});
    ASSERT_EQ(r.status, 0) << r.err;
    Decoded d = decode(slurp("map.png"));
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.height, c.height);
    EXPECT_EQ(d.at(12 * k, 12 * k), airfield);
    // 13 * k - 1 is the last pixel of cell 12 and 13 * k the first of cell 13; at scale 1 these
    // are pixels 12 and 13.
    EXPECT_EQ(d.at(13 * k - 1, 13 * k - 1), airfield);
    EXPECT_EQ(d.at(13 * k, 12 * k), east);
    // Base 1 at 10,10: framed in black only where a cell has room for it.
    r = map({mapFile.path(), scenario.path(), "", path("map.png"), false, k});
    d = decode(slurp("map.png"));
    // At scales 1 and 2 a frame would leave nothing of the base's own colour, so the corner
    // already shows it.
    EXPECT_EQ(d.at(10 * k, 10 * k), (k > 2 ? mp::Rgb{0, 0, 0} : mp::kAxis));
    EXPECT_EQ(d.at(10 * k + k / 2, 10 * k + k / 2), mp::kAxis);
    // Task force 51 at 50,50: its diamond's middle in its side's colour.
    EXPECT_EQ(d.at(50 * k + k / 2, 50 * k + k / 2), mp::kAllied);
  }
}

// 500 bytes are rows 0 to 4. The last given cell, 99,4, has the file's code, and the first missing
// one, 0,5, is drawn as 0; the warning does not change the status.
TEST_F(MapCommand, AShortMapIsDrawnWithAWarning) {
  test::ScratchFile shortMap(std::vector<std::uint8_t>(500, 24), "S.MAP");
  const MapRun r = map({shortMap.path(), "", "", path("s.png"), false, {}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "warning: " + shortMap.path() + ": length 500 is below 8000, the rest drawn as 0\n");
  const Decoded d = decode(slurp("s.png"));
  EXPECT_EQ(d.at(99 * 8, 4 * 8), mp::defaultPalette().colour[24]);
  EXPECT_EQ(d.at(0, 5 * 8), mp::defaultPalette().colour[0]);
}

TEST_F(MapCommand, Refusals) {
  spit("bad.txt", "0,#000000\n1,blue\n");
  // An older picture under the name most cases use, to show that a refused command leaves it
  // alone.
  spit("map.svg", "old");
  const std::string none = path("NONE");
  struct Refusal {
    MapOptions opt;
    std::string err;
  };
  // Neither and both of the outputs get the same message. A name that is only ".svg" is refused as
  // well. The scales 2 and 8 would be good for a PNG and are refused for the kind of output; 0 and
  // 17 lie just outside the range.
  const Refusal cases[] = {
      {{mapFile.path(), "", "", "", false, {}},
       "morlit: map: give one of -o OUT.svg, -o OUT.png or --terminal\n"},
      {{mapFile.path(), "", "", path("map.svg"), true, {}},
       "morlit: map: give one of -o OUT.svg, -o OUT.png or --terminal\n"},
      {{mapFile.path(), "", "", path("map.gif"), false, {}},
       "morlit: " + path("map.gif") + ": the picture's name must end in .svg or .png\n"},
      {{mapFile.path(), "", "", path(".svg"), false, {}},
       "morlit: " + path(".svg") + ": the picture's name must end in .svg or .png\n"},
      {{none, "", "", path("map.svg"), false, {}},
       "morlit: " + none + ": No such file or directory\n"},
      {{dir.string(), "", "", path("map.svg"), false, {}},
       "morlit: " + dir.string() + ": Is a directory\n"},
      {{mapFile.path(), none, "", path("map.svg"), false, {}},
       "morlit: " + none + ": No such file or directory\n"},
      {{mapFile.path(), "", path("bad.txt"), path("map.svg"), false, {}},
       "morlit: " + path("bad.txt") + ": line 2: colour \"blue\" is not #rrggbb\n"},
      {{mapFile.path(), "", "", path("NODIR/map.svg"), false, {}},
       "morlit: " + path("NODIR/map.svg") + ": No such file or directory\n"},
      {{mapFile.path(), "", "", path("map.svg"), false, 2},
       "morlit: --scale: is for a PNG picture (-o OUT.png)\n"},
      {{mapFile.path(), "", "", "", true, 8},
       "morlit: --scale: is for a PNG picture (-o OUT.png)\n"},
      {{mapFile.path(), "", "", path("map.png"), false, 0},
       "morlit: --scale: 0 is not a whole number from 1 to 16\n"},
      {{mapFile.path(), "", "", path("map.png"), false, 17},
       "morlit: --scale: 17 is not a whole number from 1 to 16\n"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.err);
    const MapRun r = map(c.opt);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
  const auto old = slurp("map.svg");
  EXPECT_EQ(std::string(old.begin(), old.end()), "old");
  // Neither map.png nor a temporary file was made by the cases that got as far as naming one.
  EXPECT_EQ(files(), (std::vector<std::string>{"DEMO.MAP", "bad.txt", "map.svg"}));
}

}  // namespace
}  // namespace morlit
