#include "cli/map_picture.h"

#include <csv.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <unordered_map>

#include "scenario/in_use.h"
#include "scenario/name_text.h"

namespace morlit::mappicture {

namespace {

namespace L = layout;

Rgb rgb(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v)};
}

// h in degrees, s and l 0..1.
Rgb hsl(double h, double s, double l) {
  const double c = (1 - std::fabs(2 * l - 1)) * s;
  const double hp = std::fmod(h, 360.0) / 60.0;
  const double x = c * (1 - std::fabs(std::fmod(hp, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  if (hp < 1)
    r = c, g = x;
  else if (hp < 2)
    r = x, g = c;
  else if (hp < 3)
    g = c, b = x;
  else if (hp < 4)
    g = x, b = c;
  else if (hp < 5)
    r = x, b = c;
  else
    r = c, b = x;
  const double m = l - c / 2;
  auto to8 = [m](double v) { return static_cast<std::uint8_t>(std::lround((v + m) * 255)); };
  return {to8(r), to8(g), to8(b)};
}

// The codes a map is likely to use, each its own colour: sea 0..9, coast
// 10..19, land 20..29 (the peaks of 25 a pale stone, never a marker's red),
// built-up 50..55.
constexpr std::uint32_t kSea[] = {0x0b2a5b, 0x2563a8, 0x3fa7b5, 0x1d4f8c, 0x2f6fb0,
                                  0x4a86c5, 0x6aa0d4, 0x88b8e0, 0xa6cdea, 0xc2def2};
constexpr std::uint32_t kCoast[] = {0xe8d9a0, 0x4f7a3a, 0x8c7f70, 0xd8c27a, 0xc9b17a,
                                    0xb9a57a, 0x7fa35a, 0x9bb56a, 0xa8a070, 0x6e8c5a};
constexpr std::uint32_t kLand[] = {0x9cc96b, 0x2f7d32, 0x6b7f3a, 0xa0865a, 0x7a5c3e,
                                   0xd9d2c3, 0x8fbf5f, 0x5f9a4a, 0xc0a070, 0x909090};
constexpr std::uint32_t kBuilt[] = {0x404040, 0xc8c8c8, 0x805080, 0xa05050, 0x5080a0, 0xe0e040};

// Of the colours colourAt(from) .. colourAt(to - 1), the index of the one
// nearest to `c`; the first of equals.
template <typename ColourAt>
int nearest(Rgb c, int from, int to, ColourAt colourAt) {
  int best = from;
  long bestDistance = -1;
  for (int i = from; i < to; ++i) {
    const Rgb x = colourAt(i);
    const long dr = c.r - x.r, dg = c.g - x.g, db = c.b - x.b;
    const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;  // the eye weighs green most
    if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

}  // namespace

std::string hex(Rgb c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
  return buf;
}

Palette defaultPalette() {
  Palette p;
  for (int code = 0; code < 256; ++code) {
    Rgb c;
    if (code < 10)
      c = rgb(kSea[code]);
    else if (code < 20)
      c = rgb(kCoast[code - 10]);
    else if (code < 30)
      c = rgb(kLand[code - 20]);
    else if (code < 50)
      c = hsl(100 - (code - 30) * 3.5, 0.45, code % 2 ? 0.38 : 0.5);  // green to brown
    else if (code < 56)
      c = rgb(kBuilt[code - 50]);
    else
      c = hsl(code * 137.508, 0.55, 0.55);  // the golden angle keeps neighbours apart
    p.colour[code] = c;
  }
  return p;
}

namespace {

struct CsvLine {
  std::vector<std::string> fields;
};
void onField(void* s, std::size_t len, void* data) {
  static_cast<CsvLine*>(data)->fields.emplace_back(static_cast<const char*>(s), len);
}
void onRecord(int, void*) {}

std::optional<int> number(const std::string& s) {
  if (s.empty() || s.size() > 3) return std::nullopt;
  int n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::optional<Rgb> colourOf(const std::string& s) {
  if (s.size() != 7 || s[0] != '#') return std::nullopt;
  std::uint32_t v = 0;
  for (std::size_t i = 1; i < 7; ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return std::nullopt;
    v = v * 16 + static_cast<std::uint32_t>(d);
  }
  return rgb(v);
}

}  // namespace

std::optional<Palette> parsePalette(const std::string& text, std::string& error) {
  Palette p = defaultPalette();
  std::istringstream in(text);
  std::string line;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    CsvLine fields;
    csv_parser parser;
    csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
    const bool parsed =
        csv_parse(&parser, line.data(), line.size(), onField, onRecord, &fields) == line.size() &&
        csv_fini(&parser, onField, onRecord, &fields) == 0;
    const std::string why = parsed ? "" : csv_strerror(csv_error(&parser));
    csv_free(&parser);
    const std::string at = "line " + std::to_string(lineNo) + ": ";
    if (!parsed) {
      error = at + why;
      return std::nullopt;
    }
    if (fields.fields.size() < 2 || fields.fields.size() > 3) {
      error = at + "expected code,#rrggbb or code,#rrggbb,label";
      return std::nullopt;
    }
    const auto code = number(fields.fields[0]);
    if (!code || *code > 255) {
      error = at + "code \"" + fields.fields[0] + "\" is not 0-255";
      return std::nullopt;
    }
    const auto colour = colourOf(fields.fields[1]);
    if (!colour) {
      error = at + "colour \"" + fields.fields[1] + "\" is not #rrggbb";
      return std::nullopt;
    }
    p.colour[*code] = *colour;
    if (fields.fields.size() == 3) p.label[*code] = fields.fields[2];
  }
  return p;
}

std::optional<std::pair<int, int>> sharedColour(const Palette& palette) {
  for (int b = 1; b < 256; ++b)
    for (int a = 0; a < b; ++a)
      if (palette.colour[a] == palette.colour[b]) return std::pair{a, b};
  return std::nullopt;
}

Picture fromMap(const std::vector<std::uint8_t>& mapBytes) {
  Picture p;
  p.terrain.assign(L::kMapSize, 0);
  std::copy_n(mapBytes.begin(), std::min<std::size_t>(mapBytes.size(), L::kMapSize),
              p.terrain.begin());
  return p;
}

namespace {
bool onMap(int x, int y) { return x >= 0 && x < L::kMapWidth && y >= 0 && y < L::kMapHeight; }
std::string cell(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
}  // namespace

void addMarkers(Picture& picture, const Image& scenario) {
  const schema::RegionDef& bases = *schema::findRegion("bases");
  for (int b = bases.first; b <= bases.last; ++b) {
    if (!inuse::named(scenario, bases, b)) continue;
    const int x = scenario.value(*bases.find("x"), b), y = scenario.value(*bases.find("y"), b);
    if (!onMap(x, y)) continue;
    const int owner = scenario.value(*bases.find("owner"), b);
    const Rgb colour = owner == 0    ? kAxis
                       : owner == 1  ? kAllied
                       : owner == 10 ? kInactiveAxis
                       : owner == 11 ? kInactiveAllied
                                     : kOtherOwner;
    const std::string name = nametext::toUtf8(scenario.name(*bases.nameField(), b));
    std::string owned(codes::baseOwner(owner));
    picture.markers.push_back({Marker::Kind::kBase, x, y, colour, name,
                               "Base " + std::to_string(b) + " " + name + " (" +
                                   (owned.empty() ? "owner " + std::to_string(owner) : owned) +
                                   "): " + cell(x, y)});
  }
  const schema::RegionDef& tfs = *schema::findRegion("task_forces");
  const std::vector<bool> used = inuse::taskForces(scenario);
  for (int t = tfs.first; t <= tfs.last; ++t) {
    const inuse::Side side = inuse::taskForceSide(t);
    if (!used[t] || side == inuse::Side::kNone) continue;
    const int x = scenario.value(*tfs.find("x"), t), y = scenario.value(*tfs.find("y"), t);
    if (!onMap(x, y)) continue;  // 222: unavailable
    const std::string label = "TF " + std::to_string(t);
    picture.markers.push_back(
        {Marker::Kind::kTaskForce, x, y, side == inuse::Side::kAxis ? kAxis : kAllied, label,
         label + (side == inuse::Side::kAxis ? " (Axis)" : " (Allied)") + ": " + cell(x, y)});
  }
}

namespace {

std::string xml(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::set<int> codesPresent(const Picture& p) { return {p.terrain.begin(), p.terrain.end()}; }

}  // namespace

std::string svg(const Picture& picture, const Palette& palette, const std::string& title) {
  constexpr int k = kCellPixels;
  constexpr int kMapW = L::kMapWidth * k, kMapH = L::kMapHeight * k;
  constexpr int kRow = 14, kRowsPerColumn = kMapH / kRow - 2;
  const std::set<int> present = codesPresent(picture);
  bool labelled = false;
  for (int code : present) labelled = labelled || !palette.label[code].empty();
  const int columnWidth = labelled ? 150 : 110;
  const int columns =
      std::max<int>(1, (static_cast<int>(present.size()) + kRowsPerColumn - 1) / kRowsPerColumn);
  // The markers' key goes below the terrain codes where they leave room,
  // else in a column of its own.
  const bool keyBelow = static_cast<int>(present.size()) + 8 <= kRowsPerColumn;
  const bool keyApart = !picture.markers.empty() && !keyBelow;
  const int width = kMapW + 16 + (columns + (keyApart ? 1 : 0)) * columnWidth;

  std::string s;
  s.reserve(700000);
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
       "\" height=\"" + std::to_string(kMapH) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
       std::to_string(kMapH) + "\" font-family=\"sans-serif\" font-size=\"10\">\n";
  s += "<title>" + xml(title) + "</title>\n";
  s += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  s += "<g id=\"cells\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < L::kMapHeight; ++y) {
    for (int x = 0; x < L::kMapWidth; ++x) {
      const int code = picture.terrain[static_cast<std::size_t>(y * L::kMapWidth + x)];
      s += "<rect x=\"" + std::to_string(x * k) + "\" y=\"" + std::to_string(y * k) +
           "\" width=\"8\" height=\"8\" fill=\"" + hex(palette.colour[code]) + "\"><title>" +
           cell(x, y) + ": " + std::to_string(code) + "</title></rect>\n";
    }
  }
  s += "</g>\n<g id=\"markers\">\n";
  for (const Marker& m : picture.markers) {
    const double cx = m.x * k + k / 2.0, cy = m.y * k + k / 2.0;
    char shape[200];
    if (m.kind == Marker::Kind::kBase) {
      std::snprintf(shape, sizeof shape,
                    "<circle cx=\"%g\" cy=\"%g\" r=\"4\" fill=\"%s\" stroke=\"#000000\"/>", cx, cy,
                    hex(m.colour).c_str());
    } else {
      std::snprintf(shape, sizeof shape,
                    "<path d=\"M%g %gl5 5l-5 5l-5 -5z\" fill=\"%s\" stroke=\"#ffffff\"/>", cx,
                    cy - 5, hex(m.colour).c_str());
    }
    char text[160];
    std::snprintf(text, sizeof text,
                  "<text x=\"%g\" y=\"%g\" stroke=\"#ffffff\" stroke-width=\"3\" "
                  "paint-order=\"stroke\" fill=\"#000000\">",
                  cx + 7, cy + 3.5);
    s += std::string("<g class=\"") + (m.kind == Marker::Kind::kBase ? "base" : "task-force") +
         "\"><title>" + xml(m.title) + "</title>" + shape + text + xml(m.label) + "</text></g>\n";
  }
  s += "</g>\n<g id=\"legend\" transform=\"translate(" + std::to_string(kMapW + 16) + ",0)\">\n";
  s += "<text x=\"0\" y=\"16\" font-weight=\"bold\">Terrain</text>\n";
  int i = 0;
  for (int code : present) {
    const int x = i / kRowsPerColumn * columnWidth, y = 24 + i % kRowsPerColumn * kRow;
    const std::string label =
        std::to_string(code) + (palette.label[code].empty() ? "" : " " + palette.label[code]);
    s += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
         "\" width=\"12\" height=\"10\" stroke=\"#000000\" fill=\"" + hex(palette.colour[code]) +
         "\"/><text x=\"" + std::to_string(x + 16) + "\" y=\"" + std::to_string(y + 9) + "\">" +
         xml(label) + "</text>\n";
    ++i;
  }
  if (!picture.markers.empty()) {
    const int x = keyBelow ? 0 : columns * columnWidth;
    int y = keyBelow ? 24 + static_cast<int>(present.size()) * kRow + 20 : 16;
    s += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
         "\" font-weight=\"bold\">Markers</text>\n";
    const std::pair<Rgb, const char*> keys[] = {{kAxis, "Axis base"},
                                                {kAllied, "Allied base"},
                                                {kInactiveAxis, "Inactive Axis"},
                                                {kInactiveAllied, "Inactive Allied"}};
    for (const auto& [colour, name] : keys) {
      y += kRow;
      s += "<circle cx=\"" + std::to_string(x + 6) + "\" cy=\"" + std::to_string(y - 4) +
           "\" r=\"4\" stroke=\"#000000\" fill=\"" + hex(colour) + "\"/><text x=\"" +
           std::to_string(x + 16) + "\" y=\"" + std::to_string(y) + "\">" + name + "</text>\n";
    }
    for (const auto& [colour, name] :
         {std::pair{kAxis, "Axis TF"}, std::pair{kAllied, "Allied TF"}}) {
      y += kRow;
      s += "<path d=\"M" + std::to_string(x + 6) + " " + std::to_string(y - 9) +
           "l5 5l-5 5l-5 -5z\" stroke=\"#ffffff\" fill=\"" + hex(colour) + "\"/><text x=\"" +
           std::to_string(x + 16) + "\" y=\"" + std::to_string(y) + "\">" + name + "</text>\n";
    }
  }
  s += "</g>\n</svg>\n";
  return s;
}

namespace {

struct Pixels {
  explicit Pixels(int scale)
      : width(L::kMapWidth * scale),
        height(L::kMapHeight * scale),
        rgb(static_cast<std::size_t>(width * height * 3)) {}
  int width, height;
  std::vector<std::uint8_t> rgb;
  void put(int x, int y, Rgb c) {
    std::uint8_t* p = &rgb[static_cast<std::size_t>((y * width + x) * 3)];
    p[0] = c.r, p[1] = c.g, p[2] = c.b;
  }
};

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

}  // namespace

std::vector<std::uint8_t> png(const Picture& picture, const Palette& palette, int scale) {
  const int k = scale;
  Pixels px(k);
  for (int y = 0; y < px.height; ++y)
    for (int x = 0; x < px.width; ++x)
      px.put(
          x, y,
          palette.colour[picture.terrain[static_cast<std::size_t>(y / k * L::kMapWidth + x / k)]]);
  // A base is a square in its owner's colour, framed in black where the
  // cell has room for a frame; a task force a diamond in its side's colour,
  // framed in white.
  constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};
  for (const Marker& m : picture.markers) {
    for (int dy = 0; dy < k; ++dy) {
      for (int dx = 0; dx < k; ++dx) {
        const int px0 = m.x * k + dx, py0 = m.y * k + dy;
        if (m.kind == Marker::Kind::kBase) {
          const bool edge = k > 2 && (dx == 0 || dy == 0 || dx == k - 1 || dy == k - 1);
          px.put(px0, py0, edge ? kBlack : m.colour);
        } else {
          // Twice the distance from the cell's middle: at 8 pixels a cell
          // 2, 4, ... 14, the frame at 10.
          const int d = std::abs(2 * dx - (k - 1)) + std::abs(2 * dy - (k - 1));
          if (d <= k + 2) px.put(px0, py0, d > k ? kWhite : m.colour);
        }
      }
    }
  }
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, appendBytes, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(px.width), static_cast<png_uint_32>(px.height),
               8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < px.height; ++y)
    png_write_row(png, &px.rgb[static_cast<std::size_t>(y * px.width * 3)]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool isPng(std::string_view bytes) {
  return bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
}

namespace {

// libpng's faults jump back to the one setjmp: what must outlive the jump
// lives here, outside the frame that jumps, and is let go of by its owner.
struct PngReader {
  explicit PngReader(std::string_view b) : bytes(b) {}
  ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  std::string_view bytes;
  std::size_t at = 0;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string error;
  int width = 0, height = 0, scale = 0;
  std::vector<std::uint8_t> rgba;  // 4 bytes a pixel
  std::vector<png_bytep> rows;

  const std::uint8_t* pixel(int x, int y) const {
    return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)) *
                 4];
  }
};

void readBytes(png_structp png, png_bytep out, png_size_t length) {
  auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
  if (r->bytes.size() - r->at < length) png_error(png, "the file is cut short");
  std::memcpy(out, r->bytes.data() + r->at, length);
  r->at += length;
}

[[noreturn]] void onError(png_structp png, png_const_charp message) {
  static_cast<PngReader*>(png_get_error_ptr(png))->error =
      std::string("unreadable PNG: ") + message;
  png_longjmp(png, 1);
}
// What libpng reads past (a bad text chunk, an odd colour profile) does not
// touch the pixels.
void onWarning(png_structp, png_const_charp) {}

std::string sizeFault(int width, int height) {
  return "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels; a map picture is 100 x 80, or k*100 x k*80 for a whole k from 2 to 16 "
         "(800 x 640 as morlit map draws it)";
}

// The pixels as 8-bit RGBA, whatever the file's colour type, depth and
// interlace, once its size is a map picture's. False with r.error saying
// why.
bool decode(PngReader& r) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_set_read_fn(r.png, &r, readBytes);
  // The stored values are the colours: gamma and colour profiles would
  // only move them away from the palette's.
  static constexpr png_byte kColourChunks[] = "gAMA\0cHRM\0iCCP\0sRGB";
  png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, kColourChunks, 4);
  png_read_info(r.png, r.info);
  r.width = static_cast<int>(png_get_image_width(r.png, r.info));
  r.height = static_cast<int>(png_get_image_height(r.png, r.info));
  r.scale = r.width / L::kMapWidth;
  if (r.scale < 1 || r.scale > kMaxScale || r.width != r.scale * L::kMapWidth ||
      r.height != r.scale * L::kMapHeight) {
    r.error = sizeFault(r.width, r.height);
    return false;
  }
  png_set_expand(r.png);  // a palette, grey below 8 bits, a transparent colour
  png_set_scale_16(r.png);
  png_set_gray_to_rgb(r.png);
  png_set_add_alpha(r.png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(r.png);
  png_read_update_info(r.png, r.info);
  const std::size_t rowBytes = static_cast<std::size_t>(r.width) * 4;
  if (png_get_rowbytes(r.png, r.info) != rowBytes) png_error(r.png, "no RGBA rows");
  r.rgba.resize(rowBytes * static_cast<std::size_t>(r.height));
  for (int y = 0; y < r.height; ++y)
    r.rows.push_back(&r.rgba[rowBytes * static_cast<std::size_t>(y)]);
  png_read_image(r.png, r.rows.data());
  png_read_end(r.png, nullptr);
  return true;
}

bool markerColour(Rgb c) {
  for (Rgb m : {kAxis, kAllied, kInactiveAxis, kInactiveAllied, kOtherOwner})
    if (c == m) return true;
  return false;
}

std::uint32_t key(Rgb c) { return std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b; }

}  // namespace

CellsRead readCells(std::string_view pngBytes, const Palette& palette) {
  CellsRead out;
  PngReader r(pngBytes);
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, onError, onWarning);
  if (r.png != nullptr) r.info = png_create_info_struct(r.png);
  if (r.info == nullptr) {
    out.faults.push_back("out of memory");
    return out;
  }
  if (!decode(r)) {
    out.faults.push_back(r.error);
    return out;
  }
  std::unordered_map<std::uint32_t, int> codeOf;
  for (int code = 0; code < 256; ++code) codeOf.emplace(key(palette.colour[code]), code);
  const int k = r.scale;
  out.codes.assign(L::kMapSize, 0);
  for (int y = 0; y < L::kMapHeight; ++y) {
    for (int x = 0; x < L::kMapWidth; ++x) {
      const std::uint8_t* p = r.pixel(k * x, k * y);
      const Rgb first{p[0], p[1], p[2]};
      std::optional<Rgb> other;
      int alpha = 255;
      bool marker = false;
      for (int dy = 0; dy < k; ++dy) {
        for (int dx = 0; dx < k; ++dx) {
          p = r.pixel(k * x + dx, k * y + dy);
          const Rgb c{p[0], p[1], p[2]};
          if (p[3] != 255 && alpha == 255) alpha = p[3];
          if (c != first && !other) other = c;
          marker = marker || markerColour(c);
        }
      }
      const std::string at = "map " + cell(x, y) + ": ";
      const auto code = codeOf.find(key(first));
      if (alpha != 255) {
        out.faults.push_back(at + "a pixel is not fully opaque (alpha " + std::to_string(alpha) +
                             ")");
      } else if (other) {
        out.faults.push_back(at + "the cell's pixels are not one colour (" + hex(first) + ", " +
                             hex(*other) + ")");
        out.markers = out.markers || marker;
      } else if (code == codeOf.end()) {
        const int near = nearest(first, 0, 256, [&](int i) { return palette.colour[i]; });
        out.faults.push_back(at + hex(first) + " is no terrain colour (nearest: " +
                             std::to_string(near) + " " + hex(palette.colour[near]) + ")");
        out.markers = out.markers || marker;
      } else {
        out.codes[static_cast<std::size_t>(y * L::kMapWidth + x)] =
            static_cast<std::uint8_t>(code->second);
      }
    }
  }
  if (!out.faults.empty()) out.codes.clear();
  return out;
}

namespace {

// xterm's own colours 0..15.
constexpr std::uint32_t kSystem[16] = {0x000000, 0xcd0000, 0x00cd00, 0xcdcd00, 0x0000ee, 0xcd00cd,
                                       0x00cdcd, 0xe5e5e5, 0x7f7f7f, 0xff0000, 0x00ff00, 0xffff00,
                                       0x5c5cff, 0xff00ff, 0x00ffff, 0xffffff};

Rgb xterm(int i) {
  if (i < 16) return rgb(kSystem[i]);
  if (i < 232) {
    constexpr int kLevel[6] = {0, 95, 135, 175, 215, 255};
    const int n = i - 16;
    return {static_cast<std::uint8_t>(kLevel[n / 36]), static_cast<std::uint8_t>(kLevel[n / 6 % 6]),
            static_cast<std::uint8_t>(kLevel[n % 6])};
  }
  const auto g = static_cast<std::uint8_t>(8 + (i - 232) * 10);
  return {g, g, g};
}

}  // namespace

int nearestColour(Rgb c, int colours) {
  // With 256 the cube and the greys only: the first 16 are the user's to
  // change.
  const int from = colours >= 256 ? 16 : 0, to = colours >= 256 ? 256 : colours >= 16 ? 16 : 8;
  return nearest(c, from, to, xterm);
}

std::string terminal(const Picture& picture, const Palette& palette, const TerminalColours& tc) {
  std::vector<int> colour(L::kMapSize);
  std::array<int, 256> nearest;
  for (int code = 0; code < 256; ++code)
    nearest[code] = nearestColour(palette.colour[code], tc.colours);
  for (std::size_t i = 0; i < colour.size(); ++i) colour[i] = nearest[picture.terrain[i]];
  for (const Marker& m : picture.markers)
    colour[static_cast<std::size_t>(m.y * L::kMapWidth + m.x)] =
        nearestColour(m.colour, tc.colours);
  std::string out;
  for (int y = 0; y < L::kMapHeight; y += 2) {
    int fg = -1, bg = -1;
    for (int x = 0; x < L::kMapWidth; ++x) {
      const int up = colour[static_cast<std::size_t>(y * L::kMapWidth + x)];
      const int down = colour[static_cast<std::size_t>((y + 1) * L::kMapWidth + x)];
      if (up != fg) out += tc.setaf[static_cast<std::size_t>(fg = up)];
      if (down != bg) out += tc.setab[static_cast<std::size_t>(bg = down)];
      out += "\u2580";
    }
    out += tc.reset + "\n";
  }
  return out;
}

}  // namespace morlit::mappicture
