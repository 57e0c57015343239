// The importer over arbitrary JSON, CSV and PNG: it must never crash, never
// write a byte outside the fields (nor past the map's grid), and write
// nothing at all when it refuses the input. The first byte picks the region
// a CSV table is read as; the rest is the input. A PNG is a map picture,
// read into the map alone; its chunks' checksums are put right first, so
// that a mutation reaches the decoder instead of stopping at a checksum.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "cli/import.h"
#include "cli/map_picture.h"
#include "scenario/layout.h"
#include "scenario/schema.h"

namespace {

using namespace morlit;

// Bytes unlike their neighbours, none 0, so that any write shows.
Image distinct(std::size_t size, int salt) {
  Image img;
  for (std::size_t i = 0; i < size; ++i)
    img.bytes.push_back(static_cast<std::uint8_t>(1 + (i * 7 + salt) % 251));
  return img;
}

void fixChecksums(std::string& png) {
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const auto* p = reinterpret_cast<const unsigned char*>(png.data() + at);
    const std::size_t length = std::size_t{p[0]} << 24 | p[1] << 16 | p[2] << 8 | p[3];
    if (length > png.size() - at - 12) return;
    const uLong crc = crc32(0, p + 4, static_cast<uInt>(length + 4));
    for (int i = 0; i < 4; ++i)
      png[at + 8 + length + static_cast<std::size_t>(i)] = static_cast<char>(crc >> (24 - 8 * i));
    at += length + 12;
  }
}

struct NullBuffer : std::streambuf {
  int overflow(int c) override { return c; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Image scenarioBefore = distinct(layout::kScenarioSize, 3);
  static const Image mapBefore = distinct(layout::kMapSize, 5);
  if (size == 0) return 0;
  std::string region;
  constexpr std::size_t kRegionCount = std::size(schema::kRegions);
  if (data[0] % (kRegionCount + 1) < kRegionCount)
    region = schema::kRegions[data[0] % (kRegionCount + 1)].key;
  else
    region = "map";
  std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  const bool picture = mappicture::isPng(input);
  if (picture) fixChecksums(input);
  const std::string_view text(input);

  Image scenario = scenarioBefore, map = mapBefore;
  NullBuffer null;
  std::ostream sink(&null);
  // A JSON document names its own regions.
  const bool json = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF") != std::string_view::npos &&
                    text[text.find_first_not_of(" \t\r\n\xEF\xBB\xBF")] == '{';
  const int status = cli::applyImport(text, "input", json || picture ? "" : region,
                                      picture ? nullptr : &scenario, &map, {sink, sink});
  if (status != 0) {
    if (scenario.bytes != scenarioBefore.bytes || map.bytes != mapBefore.bytes) std::abort();
    return 0;
  }
  if (scenario.bytes.size() != scenarioBefore.bytes.size()) std::abort();
  if (map.bytes.size() != mapBefore.bytes.size()) std::abort();
  for (std::size_t i = 0; i < scenario.bytes.size(); ++i)
    if (scenario.bytes[i] != scenarioBefore.bytes[i] &&
        !schema::fieldAt(static_cast<std::uint32_t>(i)))
      std::abort();
  return 0;
}
