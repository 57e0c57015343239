/*
 * Times the date editor's answer to keystrokes, on a scenario file of zeros and a fake terminal.
 * Screen, terminal and unit outlive the iterations, so each one picks up where the last stopped. A
 * Stop thrown from a wait brings control back here.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "bench_support.h"
#include "editors/editors.h"
#include "editors/main_unit.h"
#include "scenario/layout.h"

namespace morlit {
namespace {

// One edit of the day: "a", the entry "15", Enter; each keystroke redraws or
// echoes and presents the screen.
void BM_DateEditorKeystroke(benchmark::State& state) {
  auto path = std::filesystem::temp_directory_path() / "morlit-bench-date.dat";
  std::ofstream(path, std::ios::binary)
      .write(std::vector<char>(layout::kScenarioSize).data(), layout::kScenarioSize);
  Screen screen;
  bench::FakeTerminal term(screen, "a15\r");
  MainUnit unit(Hardware{screen, term});
  unit.scenario.open(path.string());
  for (auto _ : state) {
    // Four keys make one edit: 4000 waits are 1000 whole edits, and the next iteration starts on
    // "a" again.
    term.left = 4000;
    try {
      editDate(unit);
    } catch (bench::FakeTerminal::Stop&) {
    }
  }
  state.SetItemsProcessed(state.iterations() * 4000);
  state.counters["cells_sent_per_key"] =
      benchmark::Counter(static_cast<double>(term.sent()) / (state.iterations() * 4000.0));
  std::filesystem::remove(path);
}
BENCHMARK(BM_DateEditorKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace morlit

BENCHMARK_MAIN();
