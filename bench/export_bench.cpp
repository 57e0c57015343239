#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/changes.h"
#include "cli/export.h"
#include "demo.h"

namespace morlit {
namespace {

std::filesystem::path demoFile() {
  auto path = std::filesystem::temp_directory_path() / "morlit-bench-export.dat";
  const auto bytes = demo::scenarioBytes();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

// The whole demo scenario exported, from reading the file to the last byte
// written, in each format (CSV: the ships table).
void BM_ExportDemo(benchmark::State& state, const char* format, const char* region) {
  const auto path = demoFile();
  cli::ExportOptions options;
  options.scenario = path.string();
  options.format = format;
  options.region = region;
  for (auto _ : state) {
    std::ostringstream out, err;
    benchmark::DoNotOptimize(cli::runExport(options, {out, err}));
    benchmark::DoNotOptimize(out.str().size());
  }
  std::filesystem::remove(path);
}
BENCHMARK_CAPTURE(BM_ExportDemo, json, "json", "");
BENCHMARK_CAPTURE(BM_ExportDemo, text, "text", "");
BENCHMARK_CAPTURE(BM_ExportDemo, csv_ships, "csv", "ships");

// The demo against itself with a change in every region: every field of
// every record compared, and the lines written.
void BM_DiffDemo(benchmark::State& state) {
  const Image older{demo::scenarioBytes()};
  Image newer = older;
  for (const schema::RegionDef& r : schema::kRegions) newer.setValue(r.fields.back(), r.last, 1);
  for (auto _ : state) {
    std::ostringstream out;
    core::writeChangesText(out, core::scenarioChanges(older, newer));
    benchmark::DoNotOptimize(out.str().size());
  }
}
BENCHMARK(BM_DiffDemo);

}  // namespace
}  // namespace morlit
