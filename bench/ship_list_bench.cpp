#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "editors/editors.h"
#include "editors/main_unit.h"
#include "scenario/layout.h"

namespace morlit {
namespace {

// Every ship named, in a class with a type, in a task force, of a
// nationality: each list entry reads and prints all of its columns.
std::filesystem::path writeShips() {
  using namespace layout;
  std::vector<char> file(kScenarioSize, 0);
  for (std::uint32_t n = 1; n <= kShipCount; ++n) {
    std::string name = "Ship " + std::to_string(n) + " Maru";
    name.resize(kShipNameWidth, '-');
    std::copy(name.begin(), name.end(), file.begin() + kShipName + n * kShipNameWidth);
    file[kShipClass + n] = static_cast<char>(1 + n % kClassCount);
    file[kShipTaskForce + n] = static_cast<char>(51 + n % 99);
    file[kShipNationality + n] = static_cast<char>(n % 13);
  }
  for (std::uint32_t c = 1; c <= kClassCount; ++c) file[kClassType + c] = static_cast<char>(c % 20);
  auto path = std::filesystem::temp_directory_path() / "morlit-bench-ships.dat";
  std::ofstream(path, std::ios::binary)
      .write(file.data(), static_cast<std::streamsize>(file.size()));
  return path;
}

// "v" and a key for each of the 23 pages: one record screen and 23 list
// pages a round, each presented to the terminal.
void BM_ShipNumberListPage(benchmark::State& state) {
  auto path = writeShips();
  static const std::string keys = "v" + std::string(23, 'x');
  constexpr long kRounds = 20;
  const long waits = kRounds * static_cast<long>(keys.size());
  Screen screen;
  bench::FakeTerminal term(screen, keys);
  MainUnit unit(Hardware{screen, term});
  unit.blank.assign(53, ' ');
  unit.scenario.open(path.string());
  for (auto _ : state) {
    term.left = waits;
    try {
      editShip(unit);
    } catch (bench::FakeTerminal::Stop&) {
    }
  }
  const double pages = static_cast<double>(state.iterations()) * kRounds * 23;
  state.SetItemsProcessed(static_cast<std::int64_t>(pages));
  state.counters["cells_sent_per_screen"] =
      benchmark::Counter(static_cast<double>(term.sent()) / (state.iterations() * waits));
  std::filesystem::remove(path);
}
BENCHMARK(BM_ShipNumberListPage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace morlit
