// The importer over arbitrary JSON and CSV: it must never crash, never write
// a byte outside the fields (nor past the map's grid), and write nothing at
// all when it refuses the input. The first byte picks the region a CSV
// table is read as; the rest is the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "cli/import.h"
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
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  Image scenario = scenarioBefore, map = mapBefore;
  NullBuffer null;
  std::ostream sink(&null);
  // A JSON document names its own regions.
  const bool json = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF") != std::string_view::npos &&
                    text[text.find_first_not_of(" \t\r\n\xEF\xBB\xBF")] == '{';
  const int status =
      cli::applyImport(text, "input", json ? "" : region, &scenario, &map, {sink, sink});
  if (status != 0) {
    if (scenario.bytes != scenarioBefore.bytes || map.bytes != mapBefore.bytes) std::abort();
    return 0;
  }
  if (scenario.bytes.size() != scenarioBefore.bytes.size()) std::abort();
  if (map.bytes.size() != mapBefore.bytes.size()) std::abort();
  for (std::size_t i = 0; i < scenario.bytes.size(); ++i)
    if (scenario.bytes[i] != scenarioBefore.bytes[i] &&
        schema::fieldAt(static_cast<std::uint32_t>(i)) == nullptr)
      std::abort();
  return 0;
}
