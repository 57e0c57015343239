// The three-way merge over three files made from one by arbitrary edits: it
// must never crash, every byte of the result must be one that a file holds
// at that offset, its length one side's, and a side that changed nothing
// must give the other side back byte for byte.
//
// The first byte picks scenarios or maps (bit 0) and the favour (bits 1-2).
// Then four bytes an edit: which files it touches (bits 0-2: base, ours,
// theirs) and whether it sets a byte or the length (bit 3), an offset or a
// length (two bytes), and a byte value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/merge.h"
#include "scenario/layout.h"

namespace {

using namespace morlit;

// Bytes unlike their neighbours, with a 0 now and then to end a name.
Image seed(std::size_t size) {
  Image img;
  for (std::size_t i = 0; i < size; ++i)
    img.bytes.push_back(static_cast<std::uint8_t>((i * 7 + 3) % 251));
  return img;
}

void apply(Image& img, bool length, unsigned where, std::uint8_t value, std::size_t size) {
  if (length) {
    // Near the proper length mostly, anywhere below it now and then.
    const std::size_t n =
        where & 0x8000 ? (where & 0x7FFF) % (size + 1) : size + (where & 0xFF) - 128;
    img.bytes.resize(n, value);
  } else if (!img.bytes.empty()) {
    img.bytes[where % img.bytes.size()] = value;
  }
}

bool holdsAt(const Image& img, std::size_t i, std::uint8_t b) {
  return i < img.bytes.size() && img.bytes[i] == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool map = data[0] & 1;
  const auto favour = static_cast<cli::Favour>(((data[0] >> 1) & 3) % 3);
  const std::size_t proper = map ? layout::kMapSize : layout::kScenarioSize;
  static const Image scenarioSeed = seed(layout::kScenarioSize), mapSeed = seed(layout::kMapSize);
  Image files[3] = {map ? mapSeed : scenarioSeed, map ? mapSeed : scenarioSeed,
                    map ? mapSeed : scenarioSeed};
  for (std::size_t k = 1; k + 4 <= size; k += 4) {
    const unsigned where = data[k + 1] << 8 | data[k + 2];
    for (int f = 0; f < 3; ++f)
      if (data[k] & (1 << f)) apply(files[f], data[k] & 8, where, data[k + 3], proper);
  }
  const Image &b = files[0], &o = files[1], &t = files[2];
  const auto merge = map ? cli::mergeMaps : cli::mergeScenarios;

  const cli::Merged m = merge(b, o, t, favour);
  const Image& r = m.result;
  if (r.bytes.size() != o.bytes.size() && r.bytes.size() != t.bytes.size()) std::abort();
  for (std::size_t i = 0; i < r.bytes.size(); ++i)
    if (!holdsAt(b, i, r.bytes[i]) && !holdsAt(o, i, r.bytes[i]) && !holdsAt(t, i, r.bytes[i]))
      std::abort();
  if (favour != cli::Favour::kNone && !m.conflicts.empty()) std::abort();
  std::size_t said = 0;
  for (const cli::Conflict& c : m.conflicts)
    said += cli::conflictText(c).size() + cli::conflictJson(c).dump().size();
  if (!m.conflicts.empty() && said == 0) std::abort();

  if (merge(b, b, t, favour).result.bytes != t.bytes) std::abort();
  if (merge(b, o, b, favour).result.bytes != o.bytes) std::abort();
  return 0;
}
