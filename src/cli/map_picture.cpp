/*
 * Turns palette text into a Palette, a Picture into PNG bytes or terminal text, and PNG bytes back
 * into map cells. The PNG and CSV work goes through C libraries that call back into small
 * functions here, each given a pointer to the object it fills. Reading a PNG runs from readCells,
 * which owns the reader, through decode, which brings the file to RGBA, to cellsFromPixels, which
 * matches pixels to the palette. libpng's read errors leave by a long jump, so the state that must
 * survive them sits in PngReader.
 */
#include "cli/map_picture.h"

#include <csv.h>
#include <png.h>

#include <array>
#include <cstring>
#include <sstream>

namespace morlit::mappicture {

namespace L = layout;

namespace {

struct CsvLine {
  std::vector<std::string> fields;
};
// libcsv passes a field as a pointer and a length, so the length must go into the string.
void onField(void* s, std::size_t len, void* data) {
  static_cast<CsvLine*>(data)->fields.emplace_back(static_cast<const char*>(s), len);
}
// Each palette line has a parser of its own, so the end of a record needs no action.
void onRecord(int, void*) {}

// Digits only and at most three, so n cannot pass 999 or overflow. A sign, a space or an empty
// field gives nothing; the caller applies the limit of 255.
std::optional<int> number(const std::string& s) {
  if (s.empty() || s.size() > 3) return std::nullopt;
  int n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Takes exactly '#' and six hex digits of either case. They gather in v from the left: "#1a2B3c"
// becomes 0x1a2b3c, and the shifts by 16 and 8 with the byte casts give 0x1a, 0x2b and 0x3c.
std::optional<Rgb> colourOf(const std::string& s) {
  if (s.size() != 7 || s[0] != '#') return std::nullopt;
  std::uint32_t v = 0;
  for (std::size_t i = 1; i < 7; ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return std::nullopt;
    v = v * 16 + static_cast<std::uint32_t>(d);
  }
  return Rgb{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
             static_cast<std::uint8_t>(v)};
}

}  // namespace

// Codes without a line keep their default colour, and for a code given twice the last line wins.
// The first bad line ends the reading, and none of the earlier lines are returned.
std::optional<Palette> parsePalette(const std::string& text, std::string& error) {
  Palette p = defaultPalette();
  std::istringstream in(text);
  std::string line;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    // getline leaves the '\r' of a CRLF ending; kept, it would stop an empty line from counting as
    // blank.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    CsvLine fields;
    csv_parser parser;
    // The parser gets the line without its newline, so csv_fini has to deliver the last field. In
    // strict mode it also fails on a quote left open.
    csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
    const bool parsed =
        csv_parse(&parser, line.data(), line.size(), onField, onRecord, &fields) == line.size() &&
        csv_fini(&parser, onField, onRecord, &fields) == 0;
    // Taken before csv_free, while the parser still holds its error code.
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
    // A line of two fields leaves the label as it was.
    if (fields.fields.size() == 3) p.label[*code] = fields.fields[2];
  }
  return p;
}

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

}  // namespace

std::vector<std::uint8_t> png(const Picture& picture, const Palette& palette, int scale) {
  const Pixels px = pixels(picture, palette, scale);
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
  // at never passes the end, so the subtraction cannot wrap. A short file becomes a libpng error
  // before memcpy could read beyond the bytes.
  if (r->bytes.size() - r->at < length) png_error(png, "the file is cut short");
  std::memcpy(out, r->bytes.data() + r->at, length);
  r->at += length;
}

// libpng requires that its error handler not return. The message is stored before the jump, and
// the temporary strings are already destroyed by then, as the jump runs no destructors.
[[noreturn]] void onError(png_structp png, png_const_charp message) {
  static_cast<PngReader*>(png_get_error_ptr(png))->error =
      std::string("unreadable PNG: ") + message;
  png_longjmp(png, 1);
}
// What libpng reads past (a bad text chunk, an odd colour profile) does not
// touch the pixels.
void onWarning(png_structp, png_const_charp) {}

// The pixels as 8-bit RGBA, whatever the file's colour type, depth and
// interlace, once its size is a map picture's. False with r.error saying
// why.
bool decode(PngReader& r) {
  // An error in any libpng call below comes back here with a nonzero value, after onError has
  // filled r.error.
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_set_read_fn(r.png, &r, readBytes);
  // The stored values are the colours: gamma and colour profiles would
  // only move them away from the palette's.
  static constexpr png_byte kColourChunks[] = "gAMA\0cHRM\0iCCP\0sRGB";
  // 4 is the number of names, each taking five bytes with its terminator.
  png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, kColourChunks, 4);
  png_read_info(r.png, r.info);
  r.width = static_cast<int>(png_get_image_width(r.png, r.info));
  r.height = static_cast<int>(png_get_image_height(r.png, r.info));
  // A size no map picture has is said before its pixels are read.
  if (auto fault = sizeFault(r.width, r.height)) {
    r.error = *fault;
    return false;
  }
  png_set_expand(r.png);  // a palette, grey below 8 bits, a transparent colour
  png_set_scale_16(r.png);
  png_set_gray_to_rgb(r.png);
  // Adds opaque alpha where the file has none, so that every pixel has four bytes.
  png_set_add_alpha(r.png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(r.png);
  png_read_update_info(r.png, r.info);
  const std::size_t rowBytes = static_cast<std::size_t>(r.width) * 4;
  // The row pointers lie rowBytes apart in rgba; longer rows from libpng would be written past
  // them.
  if (png_get_rowbytes(r.png, r.info) != rowBytes) png_error(r.png, "no RGBA rows");
  r.rgba.resize(rowBytes * static_cast<std::size_t>(r.height));
  for (int y = 0; y < r.height; ++y)
    r.rows.push_back(&r.rgba[rowBytes * static_cast<std::size_t>(y)]);
  png_read_image(r.png, r.rows.data());
  // Reads on to the end chunk, so a file cut off after its pixels is refused too.
  png_read_end(r.png, nullptr);
  return true;
}

}  // namespace

CellsRead readCells(std::string_view pngBytes, const Palette& palette) {
  CellsRead out;
  PngReader r(pngBytes);
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, onError, onWarning);
  if (r.png != nullptr) r.info = png_create_info_struct(r.png);
  // info stays null when either struct could not be made, so one test covers both.
  if (r.info == nullptr) {
    out.faults.push_back("out of memory");
    return out;
  }
  if (!decode(r)) {
    out.faults.push_back(r.error);
    return out;
  }
  return cellsFromPixels(r.width, r.height, r.rgba.data(), palette);
}

std::string terminal(const Picture& picture, const Palette& palette, const TerminalColours& tc) {
  std::vector<int> colour(L::kMapSize);
  // One colour search for each code, 256 in all, instead of one for each cell.
  std::array<int, 256> nearest;
  for (int code = 0; code < 256; ++code)
    nearest[code] = nearestColour(palette.colour[code], tc.colours);
  for (std::size_t i = 0; i < colour.size(); ++i) colour[i] = nearest[picture.terrain[i]];
  // Drawn over the terrain, so a marker hides its cell; of two markers on one cell the later one
  // shows.
  for (const Marker& m : picture.markers)
    colour[static_cast<std::size_t>(m.y * L::kMapWidth + m.x)] =
        nearestColour(m.colour, tc.colours);
  std::string out;
  for (int y = 0; y < L::kMapHeight; y += 2) {
    // The reset at a line's end drops both colours, so every line starts with none known. -1
    // equals no colour index and forces both sequences at x = 0.
    int fg = -1, bg = -1;
    for (int x = 0; x < L::kMapWidth; ++x) {
      const int up = colour[static_cast<std::size_t>(y * L::kMapWidth + x)];
      const int down = colour[static_cast<std::size_t>((y + 1) * L::kMapWidth + x)];
      // A sequence goes out only when the colour changes: upper cells 3, 3, 5 send setaf[3] once,
      // then setaf[5].
      if (up != fg) out += tc.setaf[static_cast<std::size_t>(fg = up)];
      if (down != bg) out += tc.setab[static_cast<std::size_t>(bg = down)];
      out += "\u2580";
    }
    out += tc.reset + "\n";
  }
  return out;
}

}  // namespace morlit::mappicture
