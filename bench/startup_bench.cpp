// The whole-process cost of a command, from spawning `morlit` to its exit,
// against a bare C++ program that prints a line: the dynamic loader's work
// (libraries, relocations) and all set-up before main's first line, which no
// benchmark in memory sees. Both run in turns in one run, so the machine's
// load weighs on both alike; `ratio` is the median of command / bare over
// the pairs.
//
// And the full-screen editor's start-up over a pty: from the fork to the
// main menu drawn and the editor waiting for a key, and its peak resident
// memory then.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_support.h"
#include "demo.h"

extern char** environ;

namespace morlit {
namespace {

using Clock = std::chrono::steady_clock;

// The demo files in a folder of their own, for as long as a benchmark runs.
struct DemoFolder {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "morlit-bench-startup";
  DemoFolder() {
    std::filesystem::remove_all(dir);
    const auto report = demo::writeDemo(dir);
    if (!report.error.empty()) throw std::runtime_error(report.error);
  }
  ~DemoFolder() { std::filesystem::remove_all(dir); }
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs `argv` in `dir` with its input and output on /dev/null; the seconds
// from the spawn to its exit. posix_spawn shares the parent's memory until
// the exec, so the cost of starting does not grow with the benchmark's size.
double timeRun(const std::vector<std::string>& argv, const std::filesystem::path& dir) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  const auto start = Clock::now();
  pid_t pid;
  const int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) throw std::runtime_error("cannot start " + argv[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(argv[0] + " did not end with status 0");
  return seconds;
}

void BM_StartupAgainstBare(benchmark::State& state, std::vector<std::string> args) {
  std::vector<std::string> command{MORLIT_BENCH_PROGRAM};
  command.insert(command.end(), args.begin(), args.end());
  const std::vector<std::string> bare{MORLIT_BENCH_BARE};
  std::vector<double> bareTimes, commandTimes, ratios;
  try {
    const DemoFolder demo;
    // Libraries and files into the page cache first.
    timeRun(bare, demo.dir);
    timeRun(command, demo.dir);
    for (auto _ : state) {
      const double b = timeRun(bare, demo.dir);
      const double c = timeRun(command, demo.dir);
      state.SetIterationTime(c);
      bareTimes.push_back(b);
      commandTimes.push_back(c);
      ratios.push_back(c / b);
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  state.counters["bare_ms"] = median(bareTimes) * 1e3;
  state.counters["command_ms"] = median(commandTimes) * 1e3;
  state.counters["ratio"] = median(ratios);
}

struct EditorStart {
  double seconds;
  double peakRssKib;
};

// The kernel's high-water mark of the process's resident memory.
double peakRssKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr);
  throw std::runtime_error("no VmHWM in /proc/PID/status");
}

EditorStart startEditor(const std::filesystem::path& dir) {
  winsize ws{};
  ws.ws_row = kRows;
  ws.ws_col = kCols;
  int master = -1;
  const auto start = Clock::now();
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) throw std::runtime_error("cannot start a pty");
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(2);
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("LINES");
    unsetenv("COLUMNS");
    execl(MORLIT_BENCH_PROGRAM, "morlit", demo::kScenarioName, static_cast<char*>(nullptr));
    _exit(127);
  }
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  bench::PtyReader pty(master, slave);
  pty.settle(pid, 0);
  EditorStart figures{std::chrono::duration<double>(Clock::now() - start).count(), peakRssKib(pid)};
  const bool atMenu = pty.received().find("Select Editing Option") != std::string::npos;
  if (write(master, "q", 1) != 1) throw std::runtime_error("cannot type");
  // The pty hangs up once no one but the master holds it.
  close(slave);
  while (pty.pump(100)) {
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  if (!atMenu) throw std::runtime_error("the editor showed no main menu: " + pty.received());
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("the editor did not end well");
  return figures;
}

void BM_EditorFirstScreenOverPty(benchmark::State& state) {
  std::vector<double> times, rss;
  try {
    const DemoFolder demo;
    startEditor(demo.dir);
    for (auto _ : state) {
      const EditorStart f = startEditor(demo.dir);
      state.SetIterationTime(f.seconds);
      times.push_back(f.seconds);
      rss.push_back(f.peakRssKib);
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  state.counters["first_screen_ms"] = median(times) * 1e3;
  state.counters["peak_rss_kib"] = median(rss);
}

const bool registered = [] {
  const std::pair<const char*, std::vector<std::string>> commands[] = {
      {"Version", {"--version"}},
      {"DiffDemoWithItself", {"diff", demo::kScenarioName, demo::kScenarioName}},
      {"CheckDemo", {"check", demo::kScenarioName, "--map", demo::kMapName}},
  };
  for (const auto& [name, args] : commands) {
    benchmark::RegisterBenchmark((std::string("BM_StartupAgainstBare/") + name).c_str(),
                                 BM_StartupAgainstBare, args)
        ->Iterations(300)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("BM_EditorFirstScreenOverPty", BM_EditorFirstScreenOverPty)
      ->Iterations(100)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace morlit
