// `morlit check` and `morlit map` on the demo, in memory: the checks of every
// record, and the SVG and PNG of the whole map with its markers.

#include <benchmark/benchmark.h>

#include "cli/check.h"
#include "cli/map_picture.h"
#include "demo.h"

namespace {

using namespace morlit;

void BM_CheckDemo(benchmark::State& state) {
  const Image img{demo::scenarioBytes()};
  for (auto _ : state) benchmark::DoNotOptimize(core::checkScenario(img));
}
BENCHMARK(BM_CheckDemo);

mappicture::Picture demoPicture() {
  mappicture::Picture p = mappicture::fromMap(demo::mapBytes());
  mappicture::addMarkers(p, Image{demo::scenarioBytes()});
  return p;
}

void BM_MapSvgDemo(benchmark::State& state) {
  const auto picture = demoPicture();
  const auto palette = mappicture::defaultPalette();
  for (auto _ : state) benchmark::DoNotOptimize(mappicture::svg(picture, palette, "DEMO.MAP"));
}
BENCHMARK(BM_MapSvgDemo);

void BM_MapPngDemo(benchmark::State& state) {
  const auto picture = demoPicture();
  const auto palette = mappicture::defaultPalette();
  for (auto _ : state) benchmark::DoNotOptimize(mappicture::png(picture, palette));
}
BENCHMARK(BM_MapPngDemo);

}  // namespace
