// `morlit import` of a map picture: every code back at every scale, PNGs of
// every kind as image programs save them, and what it refuses (and then
// writes nothing).
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "cli/map_picture.h"
#include "cli_support.h"
#include "scenario/layout.h"
#include "small_scenario.h"
#include "support.h"

namespace morlit {
namespace {

namespace fs = std::filesystem;
namespace mp = mappicture;
using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;
using test::runCli;

Bytes bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Pixels as 8-bit RGBA, row 0 at the top.
struct Rgba {
  // A new picture is opaque white, as each byte starts at 255. The tests that only need a certain
  // size use it like that.
  Rgba(int w, int h) : width(w), height(h), px(static_cast<std::size_t>(w * h * 4), 255) {}
  int width, height;
  Bytes px;
  // Pixels lie row by row, four bytes each. In a picture 100 wide, pixel (12, 34) starts at byte
  // (34 * 100 + 12) * 4 = 13648. Coordinates are not checked, so callers must stay inside the
  // picture.
  std::uint8_t* at(int x, int y) { return &px[static_cast<std::size_t>((y * width + x) * 4)]; }
  const std::uint8_t* at(int x, int y) const {
    return &px[static_cast<std::size_t>((y * width + x) * 4)];
  }
  void put(int x, int y, mp::Rgb c, std::uint8_t alpha = 255) {
    std::uint8_t* p = at(x, y);
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = alpha;
  }
  // Cell (x, y) k x k in `c`.
  void paintCell(int x, int y, int k, mp::Rgb c) {
    // With k = 8, cell (10, 20) covers pixels 80 to 87 across and 160 to 167 down. The alpha is
    // set back to 255 as well.
    for (int dy = 0; dy < k; ++dy)
      for (int dx = 0; dx < k; ++dx) put(k * x + dx, k * y + dy, c);
  }
  // Every cell in its code's colour, k pixels a side.
  static Rgba ofMap(const Bytes& map, const mp::Palette& palette, int k) {
    // The map holds one code a cell, row by row, so cell (x, y) is byte y * 100 + x and its value
    // indexes the palette directly.
    Rgba img(layout::kMapWidth * k, layout::kMapHeight * k);
    for (int y = 0; y < layout::kMapHeight; ++y)
      for (int x = 0; x < layout::kMapWidth; ++x)
        img.paintCell(x, y, k, palette.colour[map[static_cast<std::size_t>(y * 100 + x)]]);
    return img;
  }
};

// Uses libpng's simplified reader. The begin call reads the header and fills in the size, which is
// needed to allocate the pixels before the finish call decodes into them.
Rgba decode(const Bytes& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
  // Set after the begin call, which stores the file's own format here. Changing it asks libpng to
  // convert to 8-bit RGBA, the layout Rgba uses.
  image.format = PNG_FORMAT_RGBA;
  Rgba img(static_cast<int>(image.width), static_cast<int>(image.height));
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, img.px.data(), 0, nullptr));
  return img;
}

// How a picture is stored: any colour type and depth libpng writes.
struct Format {
  const char* name;
  int colourType;
  int depth;
  bool interlaced = false;
  // The colour space chunk to add, if one is wanted. It changes what the file says about its
  // samples, not the samples themselves.
  enum Chunk { kNoChunk, kLinearGamma, kSrgb } chunk = kNoChunk;
};

// libpng calls this with each piece of the file it produces. The io pointer is the Bytes that
// encode() passes to png_set_write_fn, so the PNG grows in memory.
void append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Turns the RGBA pixels into rows of samples for the format, collecting a palette on the way if it
// is indexed, then has libpng write them. An indexed picture may have no more colours than its
// depth can number: two at depth 1, four at depth 2.
Bytes encode(const Rgba& img, const Format& f) {
  const bool indexed = f.colourType == PNG_COLOR_TYPE_PALETTE;
  // PNG's palette type has the colour bit set and the alpha bit clear, so an indexed format counts
  // as neither grey nor alpha here.
  const bool grey = (f.colourType & PNG_COLOR_MASK_COLOR) == 0;
  const bool alpha = (f.colourType & PNG_COLOR_MASK_ALPHA) != 0;
  const int channels = indexed ? 1 : (grey ? 1 : 3) + (alpha ? 1 : 0);
  // Depths below 8 still take a whole byte a sample in this buffer; libpng packs them on writing.
  const int sampleBytes = f.depth == 16 ? 2 : 1;
  const std::size_t rowBytes = static_cast<std::size_t>(img.width * channels * sampleBytes);
  Bytes data(rowBytes * static_cast<std::size_t>(img.height));
  std::vector<png_color> plte;
  std::vector<png_byte> trns;
  // Maps a pixel's RGBA value to its palette entry, numbered in order of first appearance.
  std::map<std::uint32_t, int> index;
  bool opaque = true;
  std::size_t o = 0;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const std::uint8_t* p = img.at(x, y);
      opaque = opaque && p[3] == 255;
      if (indexed) {
        // Alpha is part of the key because transparency is stored per palette entry: one colour
        // with two alphas needs two entries.
        const std::uint32_t key = p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3];
        // emplace leaves an existing entry as it is, so the iterator gives the right index either
        // way. The size of plte before the push is the index the new colour will get.
        auto [it, fresh] = index.emplace(key, static_cast<int>(plte.size()));
        if (fresh) {
          plte.push_back({p[0], p[1], p[2]});
          trns.push_back(p[3]);
        }
        data[o++] = static_cast<std::uint8_t>(it->second);
        continue;
      }
      // Grey takes the red channel: the pictures given it are grey.
      const std::uint8_t samples[4] = {p[0], grey ? p[3] : p[1], p[2], p[3]};
      const int count = (grey ? 1 : 3) + (alpha ? 1 : 0);
      for (int i = 0; i < count; ++i) {
        const std::uint8_t v = samples[i];
        if (f.depth == 16) {
          data[o++] = v;  // v * 257, high byte first
          data[o++] = v;
        } else {
          // Keeps the top bits. At depth 2, 0x55 becomes 1 and 0xaa becomes 2, which a reader
          // widens to exactly 0x55 and 0xaa again. Other values would lose their low bits.
          data[o++] = static_cast<std::uint8_t>(v >> (8 - f.depth));  // packed by libpng
        }
      }
    }
  }
  // These point into data, so data must not be resized until the image is written.
  std::vector<png_bytep> rows;
  for (int y = 0; y < img.height; ++y)
    rows.push_back(&data[rowBytes * static_cast<std::size_t>(y)]);
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here, past any C++ destructors. The vectors are
  // therefore all built above this line, and the calls below create no objects that need
  // destroying.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "libpng could not write " << f.name;
    return {};
  }
  png_set_write_fn(png, &out, append, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(img.width), static_cast<png_uint_32>(img.height),
               f.depth, f.colourType, f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The palette and transparency must be set before png_write_info, as they are stored ahead of
  // the pixels. Transparency is left out when the whole picture is opaque.
  if (indexed) {
    png_set_PLTE(png, info, plte.data(), static_cast<int>(plte.size()));
    if (!opaque) png_set_tRNS(png, info, trns.data(), static_cast<int>(trns.size()), nullptr);
  }
  if (f.chunk == Format::kLinearGamma) png_set_gAMA_fixed(png, info, PNG_FP_1);
  if (f.chunk == Format::kSrgb) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_write_info(png, info);
  // Tells libpng that the rows hold one sample a byte and are to be packed to the depth. Without
  // it, the rows would be taken as packed already.
  if (f.depth < 8) png_set_packing(png);
  // Takes the whole picture at once, and so makes the seven passes of an interlaced file by
  // itself.
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

const Format kRgb8{"RGB 8", PNG_COLOR_TYPE_RGB, 8};
const Format kRgba8{"RGBA 8", PNG_COLOR_TYPE_RGBA, 8};

// A map file in a scratch folder, with pictures and palettes beside it.
struct MapFiles {
  explicit MapFiles(Bytes mapBytes = Bytes(layout::kMapSize, 0))
      : map(std::move(mapBytes), "M.MAP"), before(map.bytes()) {}
  std::string path(const std::string& name) const { return (map.dir() / name).string(); }
  // Returns the full path, so that a file can be written inside the very call that names it on the
  // command line.
  std::string put(const std::string& name, const Bytes& b) const {
    test::ScratchFile::write(path(name), b);
    return path(name);
  }
  // `morlit import FROM --map M.MAP ARGS...`
  test::CliRun import(const std::string& from, std::vector<std::string> args = {}) const {
    std::vector<std::string> words{"import", from, "--map", map.path()};
    words.insert(words.end(), args.begin(), args.end());
    return runCli(words);
  }
  // The names come sorted, with capitals before small letters. Comparing the full list also
  // catches a backup or temporary file left behind.
  Names files() const { return test::folderNames(map.dir()); }
  test::ScratchFile map;
  // The map as it was before any run. It must stay declared after map, because members are
  // initialised in that order and this one is read from it.
  Bytes before;
};

// Lists all 256 codes, so no default colour is left when it is read as a palette.
std::string paletteLines(const mp::Palette& p) {
  std::string out;
  for (int code = 0; code < 256; ++code)
    out += std::to_string(code) + "," + mp::hex(p.colour[code]) + "\n";
  return out;
}

// Import finds a code by its colour, so two codes of one colour could not be told apart. The
// second half makes such a pair and expects the lower code first.
TEST(PictureImport, TheDefaultPaletteHasADifferentColourForEveryCode) {
  const mp::Palette p = mp::defaultPalette();
  std::set<std::string> colours;
  for (const mp::Rgb& c : p.colour) colours.insert(mp::hex(c));
  EXPECT_EQ(colours.size(), 256u);
  EXPECT_FALSE(mp::sharedColour(p));
  mp::Palette twice = p;
  twice.colour[200] = twice.colour[7];
  EXPECT_EQ(mp::sharedColour(twice), (std::pair{7, 200}));
}

TEST(PictureImport, EveryCodeComesBackAtEveryScaleInEitherPalette) {
  Bytes codes(layout::kMapSize);
  // 37 is odd, so any 256 cells in a row hold 256 different codes once cut to a byte. Cell 7, for
  // example, holds 259 - 256 = 3.
  for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<std::uint8_t>(i * 37);
  // Red equals the code, which alone keeps the colours distinct. Code 10 gives 10, 245 and 530 -
  // 512 = 18.
  mp::Palette custom;
  for (int code = 0; code < 256; ++code)
    custom.colour[code] = {static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(255 - code),
                           static_cast<std::uint8_t>(code * 53)};
  for (const bool own : {false, true}) {
    // One pixel a cell is the smallest picture and 16 the largest scale import takes; 8 is what
    // the map command draws unasked.
    for (const int k : {1, 8, 16}) {
      SCOPED_TRACE((own ? "own palette, scale " : "default palette, scale ") + std::to_string(k));
      MapFiles f(codes);
      std::vector<std::string> palette;
      if (own) palette = {"--palette", f.put("own.csv", bytes(paletteLines(custom)))};
      std::vector<std::string> draw{"map",           f.map.path(), "-o",
                                    f.path("p.png"), "--scale",    std::to_string(k)};
      draw.insert(draw.end(), palette.begin(), palette.end());
      const auto drawn = runCli(draw);
      ASSERT_EQ(drawn.status, 0) << drawn.err;
      // The picture goes back onto the map it was drawn from. A code misread anywhere would be
      // reported as a change, so silence means that all came back.
      const auto run = f.import(f.path("p.png"), palette);
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(f.map.bytes(), f.before);
      // No M.MAP.bak is listed: a run that changes nothing makes no backup.
      EXPECT_EQ(f.files(), own ? (Names{"M.MAP", "own.csv", "p.png"}) : (Names{"M.MAP", "p.png"}));
    }
  }
}

TEST(PictureImport, WritesOnlyThePaintedCellsThatDifferAndReportsThemAsDiffDoes) {
  Bytes codes(layout::kMapSize, 3);
  codes[20 * 100 + 11] = 20;  // painted over with what it holds already
  MapFiles f(codes);
  // Drawn without --scale, so cells are 8 pixels a side, the size painted below.
  ASSERT_EQ(runCli({"map", f.map.path(), "-o", f.path("p.png")}).status, 0);
  Rgba img = decode(test::fileBytes(f.path("p.png")));
  const mp::Palette palette = mp::defaultPalette();
  // Paints six cells with code 20. Cell 11,20 holds 20 already, so only five of them may be
  // reported or written.
  for (int y = 20; y <= 21; ++y)
    for (int x = 10; x <= 12; ++x) img.paintCell(x, y, 8, palette.colour[20]);
  // The last cell of the map, with a code that import writes but warns about.
  img.paintCell(99, 79, 8, palette.colour[60]);
  const std::string from = f.put("p.png", encode(img, kRgb8));
  const std::string report =
      "map 10,20: 3 -> 20\nmap 12,20: 3 -> 20\nmap 10,21: 3 -> 20\nmap 11,21: 3 -> 20\n"
      "map 12,21: 3 -> 20\nmap 99,79: 3 -> 60\n";
  const std::string warning = "warning: " + from +
                              ": map 99,79: 60 is beyond what the editor's entry gives (it would "
                              "store 55); written as given\n";

  // A dry run gives the same report and warning as the real one, yet leaves the map alone and
  // makes no backup.
  auto run = f.import(from, {"--dry-run"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, report);
  EXPECT_EQ(run.err, warning);
  EXPECT_EQ(f.map.bytes(), f.before);
  EXPECT_EQ(f.files(), (Names{"M.MAP", "p.png"}));

  run = f.import(from);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, report);
  EXPECT_EQ(run.err, warning);
  // Keys are offsets in the file, y * 100 + x: cell 10,20 is 2010 and cell 99,79 is 7999. Offset
  // 2011 is missing because that cell held 20 before.
  EXPECT_EQ(test::changes(f.before, f.map.bytes()),
            (std::map<std::uint32_t, std::uint8_t>{
                {2010, 20}, {2012, 20}, {2110, 20}, {2111, 20}, {2112, 20}, {7999, 60}}));
  EXPECT_EQ(f.map.bytes().size(), f.before.size());
  EXPECT_EQ(test::fileBytes(f.map.path() + ".bak"), f.before);
  // The same picture again: nothing differs, nothing is said.
  run = f.import(from);
  EXPECT_EQ(run.out + run.err, "");
  // The second run must not touch the backup. It still holds the map from before the first write,
  // not the map as imported.
  EXPECT_EQ(test::fileBytes(f.map.path() + ".bak"), f.before);

  // A second set of files is needed, since the first map already has the painted codes and would
  // report nothing.
  MapFiles g(codes);
  run = g.import(from, {"--no-backup"});
  EXPECT_EQ(run.out, report);
  EXPECT_EQ(g.files(), (Names{"M.MAP"}));
}

// Stores one two-colour picture in many formats and expects the same report from all of them. The
// samples must be taken as stored, whatever the depth, the interlacing or the colour space chunk.
TEST(PictureImport, AnyKindOfPngReadsAsTheColoursItStores) {
  // Greys that every depth down to 2 bits stores exactly, and that a gamma
  // of 1.0 would move if it were applied.
  const std::string greys = "0,#555555\n1,#aaaaaa\n";
  // Matches the CSV in greys, so that the colours drawn here are those import looks up.
  mp::Palette palette = mp::defaultPalette();
  palette.colour[0] = {0x55, 0x55, 0x55};
  palette.colour[1] = {0xaa, 0xaa, 0xaa};
  Bytes codes(layout::kMapSize, 0);
  std::string report;
  for (int y = 20; y <= 21; ++y)
    for (int x = 10; x <= 12; ++x) {
      codes[static_cast<std::size_t>(y * 100 + x)] = 1;
      report += "map " + std::to_string(x) + "," + std::to_string(y) + ": 0 -> 1\n";
    }
  // Two pixels a cell, so the picture is 200 x 160 and the cells are also checked for being of one
  // colour.
  const Rgba img = Rgba::ofMap(codes, palette, 2);
  const Format formats[] = {
      kRgb8,
      kRgba8,
      {"RGB 16", PNG_COLOR_TYPE_RGB, 16},
      {"RGBA 16", PNG_COLOR_TYPE_RGBA, 16},
      {"grey 2", PNG_COLOR_TYPE_GRAY, 2},
      {"grey 4", PNG_COLOR_TYPE_GRAY, 4},
      {"grey 8", PNG_COLOR_TYPE_GRAY, 8},
      {"grey 16", PNG_COLOR_TYPE_GRAY, 16},
      {"grey and alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
      {"grey and alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
      {"palette 1", PNG_COLOR_TYPE_PALETTE, 1},
      {"palette 8", PNG_COLOR_TYPE_PALETTE, 8},
      {"RGB 8 interlaced", PNG_COLOR_TYPE_RGB, 8, true},
      {"palette 2 interlaced", PNG_COLOR_TYPE_PALETTE, 2, true},
      {"grey 16 interlaced", PNG_COLOR_TYPE_GRAY, 16, true},
      {"RGB 8, gamma 1.0", PNG_COLOR_TYPE_RGB, 8, false, Format::kLinearGamma},
      {"grey 8, gamma 1.0", PNG_COLOR_TYPE_GRAY, 8, false, Format::kLinearGamma},
      {"RGBA 16, sRGB", PNG_COLOR_TYPE_RGBA, 16, false, Format::kSrgb},
  };
  for (const Format& format : formats) {
    SCOPED_TRACE(format.name);
    // A fresh map of zeros for each format. On a map already imported to, there would be nothing
    // left to report.
    MapFiles f;
    const auto run = f.import(f.put("p.png", encode(img, format)),
                              {"--palette", f.put("greys.csv", bytes(greys))});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, report);
  }
}

// Each case puts its files beside a fresh map, runs import once, and expects the exact message, an
// unchanged map and no new file.
TEST(PictureImport, ARefusedPictureWritesNothing) {
  const mp::Palette palette = mp::defaultPalette();
  const Bytes zeros(layout::kMapSize, 0);
  const Rgba plain1 = Rgba::ofMap(zeros, palette, 1), plain8 = Rgba::ofMap(zeros, palette, 8);
  // A sound picture. It is cut short for the truncated cases, and given whole where the fault lies
  // in the palette instead.
  const Bytes good = encode(plain8, kRgb8);

  // One pixel too wide. The size is the only fault reported, although its white pixels match no
  // cell of the map.
  Rgba wide(801, 640);
  Rgba twoColours = plain8;
  // A single pixel, (99, 277), inside cell 12,34. One stray pixel is enough for the cell to be
  // refused.
  twoColours.put(12 * 8 + 3, 34 * 8 + 5, {0xff, 0xff, 0xff});
  // At one pixel a cell, a foreign colour fills its cell, so it is reported as unknown and not as
  // a mixed cell.
  Rgba strange = plain1;
  strange.put(12, 34, {0x12, 0x34, 0x56});
  Rgba seeThrough = Rgba::ofMap(zeros, palette, 4);
  // Changes only the alpha of pixel (49, 138), in cell 12,34. The colour stays right, so the fault
  // can only be the opacity.
  seeThrough.at(12 * 4 + 1, 34 * 4 + 2)[3] = 128;
  Rgba many = plain1;
  // 25 cells at fault, of which 20 are listed and the other five only counted.
  for (int x = 0; x < 25; ++x) many.put(x, 7, {0x12, 0x34, 0x56});
  std::string manyFaults;
  for (int x = 0; x < 20; ++x)
    manyFaults += "@map " + std::to_string(x) + ",7: #123456 is no terrain colour (nearest: 0 " +
                  "#0b2a5b)\n";
  manyFaults += "@and 5 more faults\n";
  // A picture with unit markers drawn over the terrain. At 8 pixels a cell a marker mixes colours
  // within a cell; at one pixel it replaces the terrain colour, hence the two sets of messages.
  mp::Picture marked = mp::fromMap(zeros);
  mp::addMarkers(marked, test::smallScenario());
  // Follows the listed faults in the two marker cases only. The other bad cells above get no such
  // hint.
  const std::string hint =
      "(a picture drawn with --scenario carries markers; draw one without it)\n";

  struct Case {
    const char* what;
    std::vector<std::pair<std::string, Bytes>> files;  // FROM first
    // 1 for a fault in the picture or table itself, 2 for one in the palette given with it.
    int status;
    std::string err;  // "@" stands for "morlit: FROM: "
    // DIR stands for the scratch folder, whose path is not known until the case runs.
    std::vector<std::string> args = {};
  } cases[] = {
      {"a wrong size",
       {{"p.png", encode(wide, kRgb8)}},
       1,
       "@the picture is 801 x 640 pixels; a map picture is 100 x 80, or k*100 x k*80 for a whole "
       "k from 2 to 16 (800 x 640 as morlit map draws it)\n"},
      {"two scales",
       {{"p.png", encode(Rgba(200, 80), kRgb8)}},
       1,
       "@the picture is 200 x 80 pixels; a map picture is 100 x 80, or k*100 x k*80 for a whole "
       "k from 2 to 16 (800 x 640 as morlit map draws it)\n"},
      {"a cell of two colours",
       {{"p.png", encode(twoColours, kRgb8)}},
       1,
       "@map 12,34: the cell's pixels are not one colour (#0b2a5b, #ffffff)\n"},
      {"a colour in no palette",
       {{"p.png", encode(strange, kRgb8)}},
       1,
       "@map 12,34: #123456 is no terrain colour (nearest: 0 #0b2a5b)\n"},
      {"a pixel not fully opaque",
       {{"p.png", encode(seeThrough, kRgba8)}},
       1,
       "@map 12,34: a pixel is not fully opaque (alpha 128)\n"},
      {"the first 20 faults and a count", {{"p.png", encode(many, kRgb8)}}, 1, manyFaults},
      {"a palette with a colour twice",
       {{"p.png", good}, {"twice.csv", bytes("3,#0b2a5b\n")}},
       2,
       "morlit: DIR/twice.csv: codes 0 and 3 have one colour, #0b2a5b: a picture cannot tell "
       "them apart\n",
       {"--palette", "DIR/twice.csv"}},
      {"drawn with --scenario",
       {{"p.png", mp::png(marked, palette)}},
       1,
       "@map 10,10: the cell's pixels are not one colour (#000000, #d62728)\n"
       "@map 20,20: the cell's pixels are not one colour (#0b2a5b, #ffffff)\n"
       "@map 50,50: the cell's pixels are not one colour (#0b2a5b, #ffffff)\n"
       "@map 60,60: the cell's pixels are not one colour (#000000, #1f5fd6)\n" +
           hint},
      {"drawn with --scenario, a pixel a cell",
       {{"p.png", mp::png(marked, palette, 1)}},
       1,
       "@map 10,10: #d62728 is no terrain colour (nearest: 233 #cb4d4e)\n"
       "@map 20,20: #d62728 is no terrain colour (nearest: 233 #cb4d4e)\n"
       "@map 50,50: #1f5fd6 is no terrain colour (nearest: 1 #2563a8)\n"
       "@map 60,60: #1f5fd6 is no terrain colour (nearest: 1 #2563a8)\n" +
           hint},
      {"a CSV table named .png",
       {{"map.png", bytes("1,2,3\n")}},
       1,
       "@line 1: map: row 0 has 3 cells, not 100\n"},
      {"a JSON document named .png",
       {{"p.png", bytes(R"({"map": {"width": 99}})")}},
       1,
       "@/map/width: map: width is 100\n"},
      {"a truncated PNG",
       {{"p.png", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))}},
       1,
       "@unreadable PNG: the file is cut short\n"},
      {"a PNG's signature alone",
       {{"p.png", Bytes(good.begin(), good.begin() + 8)}},
       1,
       "@unreadable PNG: the file is cut short\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapFiles f;
    Names names{"M.MAP"};
    for (const auto& [name, content] : c.files) {
      f.put(name, content);
      names.push_back(name);
    }
    // The cases list FROM first, while the folder's names come sorted.
    std::sort(names.begin(), names.end());
    const std::string dir = f.map.dir().string();
    const std::string from = f.path(c.files[0].first);
    std::vector<std::string> args;
    for (std::string a : c.args) args.push_back(std::regex_replace(a, std::regex("DIR"), dir));
    const auto run = f.import(from, args);
    std::string err = std::regex_replace(c.err, std::regex("DIR"), dir);
    // Replaces each "@", as every fault line carries the prefix and not just the first.
    err = std::regex_replace(err, std::regex("@"), "morlit: " + from + ": ");
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(f.map.bytes(), f.before);
    EXPECT_EQ(f.files(), names);
  }
}

// The files here are sound in themselves, so that each refusal comes from how they are combined on
// the command line, or from a palette that is absent or is no CSV.
TEST(PictureImport, WhatAPictureTakesOfTheCommandLine) {
  MapFiles f;
  // Drawn from the map as it stands, so the picture would import without a change if the other
  // words allowed it.
  const std::string from =
      f.put("p.png", encode(Rgba::ofMap(f.before, mp::defaultPalette(), 1), kRgb8));
  const std::string scenario = f.put("S.DAT", test::smallScenario().bytes);
  const std::string json = f.put("e.json", bytes(R"({"map": {"rows": [[9]]}})"));
  const std::string palette = f.put("p.csv", bytes("9,#010203\n"));
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"import", from, scenario, "--map", f.map.path()},
       from + ": a map picture takes no SCENARIO, only --map MAP"},
      {{"import", from, scenario}, from + ": a map picture takes no SCENARIO, only --map MAP"},
      {{"import", from, "--map", f.map.path(), "--region", "map"},
       from + ": --region is for a CSV table; a map picture is the map"},
      {{"import", json, "--map", f.map.path(), "--palette", palette},
       json + ": --palette is for a map picture; this is JSON or CSV"},
      {{"import", from, "--map", f.map.path(), "--palette", f.path("none.csv")},
       f.path("none.csv") + ": No such file or directory"},
      {{"import", from, "--map", f.map.path(), "--palette", json},
       json + ": line 1: error parsing data while strict checking enabled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const auto run = runCli(c.args);
    // A wrong command line gives 2, unlike the 1 for faults found in a picture.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "morlit: " + c.err + "\n");
    EXPECT_EQ(f.map.bytes(), f.before);
  }
  // One folder serves all the cases. It must end with just the files put there: no backup, and no
  // none.csv made by looking for it.
  EXPECT_EQ(f.files(), (Names{"M.MAP", "S.DAT", "e.json", "p.csv", "p.png"}));
}

}  // namespace
}  // namespace morlit
