#include <benchmark/benchmark.h>

#include <sstream>

#include "cli/merge.h"
#include "demo.h"

namespace morlit {
namespace {

// The demo and two versions of it: ours changes the last field of every
// region's last record, theirs the first number field of every region's
// first record, and both the date's year, apart: every field of every record
// compared three ways, fields taken from each side, and one conflict said.
void BM_MergeDemo(benchmark::State& state) {
  const Image base{demo::scenarioBytes()};
  Image ours = base, theirs = base;
  for (const schema::RegionDef& r : schema::kRegions) {
    ours.setValue(r.fields.back(), r.numbered ? r.last : 0, 1);
    for (const schema::FieldDef& f : r.fields)
      if (f.kind != schema::Kind::kName) {
        theirs.setValue(f, r.numbered ? r.first : 0, 2);
        break;
      }
  }
  ours.setValue(schema::field("date", "year"), 0, 50);
  theirs.setValue(schema::field("date", "year"), 0, 51);
  for (auto _ : state) {
    const cli::Merged m = cli::mergeScenarios(base, ours, theirs);
    std::ostringstream out;
    for (const cli::Conflict& c : m.conflicts) out << cli::conflictText(c) << '\n';
    benchmark::DoNotOptimize(m.result.bytes.data());
    benchmark::DoNotOptimize(out.str().size());
  }
}
BENCHMARK(BM_MergeDemo);

}  // namespace
}  // namespace morlit
