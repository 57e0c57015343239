/*
 * Turns a map's terrain codes and a scenario's bases and task forces into SVG text or raw pixels,
 * and reads pixels back into codes. fromMap builds a Picture, addMarkers appends to it, and svg or
 * pixels then draw it through a Palette, terrain first and markers over it. cellsFromPixels goes
 * the other way through the same palette, so a code comes back as itself only if no lower code
 * shares its colour. Cells it cannot read are also searched for a marker's colour. The functions
 * at the end match colours to a terminal's numbered ones.
 */
#include "core/map_picture.h"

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
  // Code 30 asks for hue 100, s 0.45, l 0.5: c is 0.45, hp 1.667 and x 0.15, so red takes x and
  // green c. Adding m, 0.275, and scaling by 255 gives 108, 185, 70.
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
  // -1 means nothing has been compared yet; a real distance is 0 or more. The strict < below is
  // what keeps the first of equal colours.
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
  // Seven characters and the closing zero fill this exactly.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
  return buf;
}

Palette defaultPalette() {
  Palette p;
  // The branches go by ascending code, so each table index is the code less its range's start:
  // code 25 reads kLand[5]. Between 30 and 49 the hue falls by 3.5 degrees a code, from 100 to
  // 33.5, and odd codes are darker than even ones. Past 55 the product exceeds 360 and hsl wraps
  // it: code 56 gives 7700.4, which is hue 140.4.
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

std::optional<std::pair<int, int>> sharedColour(const Palette& palette) {
  // The outer loop takes the higher code, so the pair returned is the one whose higher code is
  // smallest, and a < b puts the lower first.
  for (int b = 1; b < 256; ++b)
    for (int a = 0; a < b; ++a)
      if (palette.colour[a] == palette.colour[b]) return std::pair{a, b};
  return std::nullopt;
}

Picture fromMap(const std::vector<std::uint8_t>& mapBytes) {
  Picture p;
  // Every cell exists before the copy: a short file leaves zeros at the end, and bytes past
  // kMapSize are ignored. The drawing functions index terrain without a check and depend on this
  // length.
  p.terrain.assign(L::kMapSize, 0);
  std::copy_n(mapBytes.begin(), std::min<std::size_t>(mapBytes.size(), L::kMapSize),
              p.terrain.begin());
  return p;
}

namespace {
std::string cell(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
}  // namespace

void addMarkers(Picture& picture, const Image& scenario) {
  // The region and field lookups are dereferenced unchecked, so these keys must stay in the
  // schema. Bases are added before task forces, and markers are drawn in list order, so a task
  // force covers a base on the same cell.
  const schema::RegionDef& bases = *schema::findRegion("bases");
  for (int b = bases.first; b <= bases.last; ++b) {
    if (!inuse::named(scenario, bases, b)) continue;
    const int x = scenario.value(*bases.find("x"), b), y = scenario.value(*bases.find("y"), b);
    // drawMarker writes without a bounds check; this test is what keeps its pixels inside the
    // buffer.
    if (!onMap(x, y)) continue;
    const int owner = scenario.value(*bases.find("owner"), b);
    const Rgb colour = owner == 0    ? kAxis
                       : owner == 1  ? kAllied
                       : owner == 10 ? kInactiveAxis
                       : owner == 11 ? kInactiveAllied
                                     : kOtherOwner;
    const std::string name = nametext::toUtf8(scenario.name(*bases.nameField(), b));
    std::string owned(codes::baseOwner(owner));
    // When baseOwner has no words for the owner, the title shows the raw number, as in "(owner
    // 7)". The cell comes last, as "x,y".
    picture.markers.push_back({Marker::Kind::kBase, x, y, colour, name,
                               "Base " + std::to_string(b) + " " + name + " (" +
                                   (owned.empty() ? "owner " + std::to_string(owner) : owned) +
                                   "): " + cell(x, y),
                               b});
  }
  const schema::RegionDef& tfs = *schema::findRegion("task_forces");
  const std::vector<bool> used = inuse::taskForces(scenario);
  for (int t = tfs.first; t <= tfs.last; ++t) {
    const inuse::Side side = inuse::taskForceSide(t);
    // With no-side records skipped here, the colour choice below has only Axis and Allied to tell
    // apart.
    if (!used[t] || side == inuse::Side::kNone) continue;
    const int x = scenario.value(*tfs.find("x"), t), y = scenario.value(*tfs.find("y"), t);
    if (!onMap(x, y)) continue;  // 222: unavailable
    const std::string label = "TF " + std::to_string(t);
    picture.markers.push_back(
        {Marker::Kind::kTaskForce, x, y, side == inuse::Side::kAxis ? kAxis : kAllied, label,
         label + " (" + std::string(inuse::sideName(side)) + "): " + cell(x, y), t});
  }
}

std::string xmlText(std::string_view text) {
  std::string out;
  // Each input character is replaced once, so the & of an entity just written is not escaped
  // again. The bytes of a multi-byte UTF-8 character are all 0x80 or above and pass through
  // unchanged.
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

namespace {

// The set drops repeats and sorts, which puts the legend in ascending code order.
std::set<int> codesPresent(const Picture& p) { return {p.terrain.begin(), p.terrain.end()}; }

}  // namespace

std::string svg(const Picture& picture, const Palette& palette, const std::string& title) {
  constexpr int k = kCellPixels;
  constexpr int kMapW = L::kMapWidth * k, kMapH = L::kMapHeight * k;
  // With a map 640 pixels high this is 640 / 14 - 2 = 43 legend rows a column, the two rows held
  // back leaving space for the heading.
  constexpr int kRow = 14, kRowsPerColumn = kMapH / kRow - 2;
  const std::set<int> present = codesPresent(picture);
  bool labelled = false;
  for (int code : present) labelled = labelled || !palette.label[code].empty();
  const int columnWidth = labelled ? 150 : 110;
  // Division rounded up: 50 codes give (50 + 42) / 43 = 2 columns. The max keeps one column even
  // if no code is present.
  const int columns =
      std::max<int>(1, (static_cast<int>(present.size()) + kRowsPerColumn - 1) / kRowsPerColumn);
  // The markers' key goes below the terrain codes where they leave room,
  // else in a column of its own.
  const bool keyBelow = static_cast<int>(present.size()) + 8 <= kRowsPerColumn;
  // Without markers no key is drawn, so no width is set aside for it. With them, 50 unlabelled
  // codes make the picture 800 + 16 + 3 * 110 = 1146 wide.
  const bool keyApart = !picture.markers.empty() && !keyBelow;
  const int width = kMapW + 16 + (columns + (keyApart ? 1 : 0)) * columnWidth;

  std::string s;
  // Some 8000 cells at up to about 90 bytes each make up nearly all of the text; reserving ahead
  // avoids repeated regrowth.
  s.reserve(700000);
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
       "\" height=\"" + std::to_string(kMapH) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
       std::to_string(kMapH) + "\" font-family=\"sans-serif\" font-size=\"10\">\n";
  s += "<title>" + xmlText(title) + "</title>\n";
  s += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  s += "<g id=\"cells\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < L::kMapHeight; ++y) {
    for (int x = 0; x < L::kMapWidth; ++x) {
      const int code = picture.terrain[static_cast<std::size_t>(y * L::kMapWidth + x)];
      // The position is scaled by k but the size is written as 8, so cells meet without gaps or
      // overlap only while kCellPixels is 8.
      s += "<rect x=\"" + std::to_string(x * k) + "\" y=\"" + std::to_string(y * k) +
           "\" width=\"8\" height=\"8\" fill=\"" + hex(palette.colour[code]) + "\"><title>" +
           cell(x, y) + ": " + std::to_string(code) + "</title></rect>\n";
    }
  }
  s += "</g>\n<g id=\"markers\">\n";
  for (const Marker& m : picture.markers) {
    // The middle of the cell: x 3 gives 3 * 8 + 4 = 28.
    const double cx = m.x * k + k / 2.0, cy = m.y * k + k / 2.0;
    // The two fixed buffers take only numbers and colours, whose length is bounded. Titles and
    // labels can be of any length and are joined as strings, after escaping.
    char shape[200];
    if (m.kind == Marker::Kind::kBase) {
      std::snprintf(shape, sizeof shape,
                    "<circle cx=\"%g\" cy=\"%g\" r=\"4\" fill=\"%s\" stroke=\"#000000\"/>", cx, cy,
                    hex(m.colour).c_str());
    } else {
      // The path starts at the top corner, 5 above the middle, and runs right, down and left, so
      // the diamond reaches one pixel past its 8-pixel cell on each side.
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
         "\"><title>" + xmlText(m.title) + "</title>" + shape + text + xmlText(m.label) +
         "</text></g>\n";
  }
  s += "</g>\n<g id=\"legend\" transform=\"translate(" + std::to_string(kMapW + 16) + ",0)\">\n";
  s += "<text x=\"0\" y=\"16\" font-weight=\"bold\">Terrain</text>\n";
  int i = 0;
  for (int code : present) {
    // Fills a column downwards before starting the next: with 43 rows, entry 45 goes to column 1,
    // row 2, at y 24 + 2 * 14 = 52.
    const int x = i / kRowsPerColumn * columnWidth, y = 24 + i % kRowsPerColumn * kRow;
    const std::string label =
        std::to_string(code) + (palette.label[code].empty() ? "" : " " + palette.label[code]);
    s += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
         "\" width=\"12\" height=\"10\" stroke=\"#000000\" fill=\"" + hex(palette.colour[code]) +
         "\"/><text x=\"" + std::to_string(x + 16) + "\" y=\"" + std::to_string(y + 9) + "\">" +
         xmlText(label) + "</text>\n";
    ++i;
  }
  if (!picture.markers.empty()) {
    // keyBelow implies at most 35 codes, hence a single column, so x 0 lies right under it. At 35
    // the heading is at 24 + 490 + 20 = 534 and its six entries end at 618, within the 640; adding
    // entries means raising the 8 in keyBelow.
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

Pixels pixels(const Picture& picture, const Palette& palette, int scale) {
  const int k = scale;
  Pixels px(k);
  // Each row of cells drawn once, then copied down its k pixel rows: the
  // page redraws the whole map at every zoom.
  const std::size_t rowBytes = static_cast<std::size_t>(px.width) * 3;
  for (int y = 0; y < L::kMapHeight; ++y) {
    // The pointer moves on 3 bytes a pixel through the first pixel row of this row of cells, and
    // is past it when the loop ends; that is why the start is worked out again for the copying.
    std::uint8_t* row = &px.rgb[static_cast<std::size_t>(y * k) * rowBytes];
    for (int x = 0; x < L::kMapWidth; ++x) {
      const Rgb c = palette.colour[picture.terrain[static_cast<std::size_t>(y * L::kMapWidth + x)]];
      for (int i = 0; i < k; ++i, row += 3) row[0] = c.r, row[1] = c.g, row[2] = c.b;
    }
    const std::uint8_t* first = &px.rgb[static_cast<std::size_t>(y * k) * rowBytes];
    for (int i = 1; i < k; ++i)
      std::copy_n(first, rowBytes, &px.rgb[static_cast<std::size_t>(y * k + i) * rowBytes]);
  }
  // Markers come after all the terrain, since the row copies would otherwise overwrite them.
  for (const Marker& m : picture.markers) drawMarker(m, scale, m.x * k, m.y * k, px.rgb, px.width);
  return px;
}

void drawMarker(const Marker& m, int scale, int left, int top, std::vector<std::uint8_t>& rgb,
                int width) {
  const int k = scale;
  // No bounds check: the caller must pass a cell that lies wholly inside the buffer. The loops
  // below stay within that cell, so neighbouring cells keep their terrain.
  const auto put = [&](int x, int y, Rgb c) {
    std::uint8_t* p = &rgb[static_cast<std::size_t>((y * width + x) * 3)];
    p[0] = c.r, p[1] = c.g, p[2] = c.b;
  };
  // A base is a square in its owner's colour, framed in black where the
  // cell has room for a frame; a task force a diamond in its side's colour,
  // framed in white.
  constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};
  for (int dy = 0; dy < k; ++dy) {
    for (int dx = 0; dx < k; ++dx) {
      if (m.kind == Marker::Kind::kBase) {
        // At scales 1 and 2 every pixel is on the edge, and a frame would hide the owner's colour.
        const bool edge = k > 2 && (dx == 0 || dy == 0 || dx == k - 1 || dy == k - 1);
        put(left + dx, top + dy, edge ? kBlack : m.colour);
      } else {
        // Twice the distance from the cell's middle: at 8 pixels a cell
        // 2, 4, ... 14, the frame at 10.
        const int d = std::abs(2 * dx - (k - 1)) + std::abs(2 * dy - (k - 1));
        // At 8 pixels, the left pixel of row 3 has 7 + 1 = 8 and is filled, that of row 2 has 7 +
        // 3 = 10 and is white, and the corner has 14 and keeps its terrain.
        if (d <= k + 2) put(left + dx, top + dy, d > k ? kWhite : m.colour);
      }
    }
  }
}

namespace {

// Only the fill colours are listed: drawMarker leaves some fill at every scale, so the black and
// white of the frames need no test.
bool markerColour(Rgb c) {
  for (Rgb m : {kAxis, kAllied, kInactiveAxis, kInactiveAllied, kOtherOwner})
    if (c == m) return true;
  return false;
}

// Packs the three bytes as 0xRRGGBB, the reverse of rgb(), so different colours have different
// keys.
std::uint32_t key(Rgb c) { return std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b; }

}  // namespace

std::optional<std::string> sizeFault(int width, int height) {
  // Integer division rounds down, so the width is compared again: 250 gives k 2, but 2 * 100 is
  // not 250. A width under 100 gives k 0 and fails the first test.
  const int k = width / L::kMapWidth;
  if (k >= 1 && k <= kMaxScale && width == k * L::kMapWidth && height == k * L::kMapHeight)
    return std::nullopt;
  return "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels; a map picture is 100 x 80, or k*100 x k*80 for a whole k from 2 to 16 "
         "(800 x 640 as morlit map draws it)";
}

CellsRead cellsFromPixels(int width, int height, const std::uint8_t* rgba, const Palette& palette) {
  CellsRead out;
  // Nothing is read from rgba until the size is accepted, so k is at least 1 and the cells exactly
  // cover the picture.
  if (auto fault = sizeFault(width, height)) {
    out.faults.push_back(*fault);
    return out;
  }
  const int k = width / L::kMapWidth;
  const auto pixel = [&](int x, int y) {
    return rgba + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)) *
                      4;
  };
  std::unordered_map<std::uint32_t, int> codeOf;
  // emplace keeps an entry that is already there, so a shared colour would be read as the lowest
  // of its codes.
  for (int code = 0; code < 256; ++code) codeOf.emplace(key(palette.colour[code]), code);
  out.codes.assign(L::kMapSize, 0);
  for (int y = 0; y < L::kMapHeight; ++y) {
    for (int x = 0; x < L::kMapWidth; ++x) {
      const std::uint8_t* p = pixel(k * x, k * y);
      const Rgb first{p[0], p[1], p[2]};
      std::optional<Rgb> other;
      int alpha = 255;
      bool marker = false;
      // Looks at all of the cell's pixels: a task force's diamond leaves the corners in the
      // terrain's colour at the default scale, so the first pixel alone would hide it.
      for (int dy = 0; dy < k; ++dy) {
        for (int dx = 0; dx < k; ++dx) {
          p = pixel(k * x + dx, k * y + dy);
          const Rgb c{p[0], p[1], p[2]};
          // 255 doubles as "none found yet", so the first alpha below it is the one reported.
          if (p[3] != 255 && alpha == 255) alpha = p[3];
          if (c != first && !other) other = c;
          marker = marker || markerColour(c);
        }
      }
      const std::string at = "map " + cell(x, y) + ": ";
      const auto code = codeOf.find(key(first));
      // A cell gets one fault at most, and transparency is tested first, so a cell with a
      // transparent pixel does not set out.markers whatever its colours.
      if (alpha != 255) {
        out.faults.push_back(at + "a pixel is not fully opaque (alpha " + std::to_string(alpha) +
                             ")");
      } else if (other) {
        out.faults.push_back(at + "the cell's pixels are not one colour (" + hex(first) + ", " +
                             hex(*other) + ")");
        out.markers = out.markers || marker;
      } else if (code == codeOf.end()) {
        // The nearest code is only a hint for the message; the cell still counts as a fault.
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
  // One faulty cell discards every code, so a caller gets either the whole map or none of it, with
  // the faults of all cells in row order.
  if (!out.faults.empty()) out.codes.clear();
  return out;
}

std::string gimpPalette(const Palette& palette) {
  std::string out = "GIMP Palette\nName: MORLIT terrain\nColumns: 16\n#\n";
  for (int code = 0; code < 256; ++code) {
    const Rgb c = palette.colour[code];
    char line[40];
    // The longest line here is 20 characters; the label, of any length, is added outside the
    // buffer.
    std::snprintf(line, sizeof line, "%3d %3d %3d\tcode %d", c.r, c.g, c.b, code);
    out += line;
    if (!palette.label[code].empty()) out += ' ' + palette.label[code];
    out += '\n';
  }
  return out;
}

bool isPng(std::string_view bytes) {
  // substr stops at the end of shorter input, which then compares unequal.
  return bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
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
    // Three base-6 digits, red first: colour 208 gives n 192, digits 5, 2, 0, hence 255, 135, 0.
    // From 232 on the greys run from 8 to 238 in steps of 10.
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

// Only the low three bits are reordered; bit 3, the bright half, is kept. 12 splits into 4 and 8,
// 4 becomes 1, and 1 | 8 = 9 is xterm's bright red.
Rgb editorColour(int pc) { return xterm(terminalColour(pc & 7) | (pc & 8)); }

}  // namespace morlit::mappicture
