// The whole-process cost of a command, as the CPU time of `morlit` from its
// spawn to its exit, against a bare C++ program that prints a line: the
// dynamic loader's work (libraries, relocations) and all set-up before
// main's first line, which no benchmark in memory sees. Both run in turns in
// one run, the first of a pair taking turns too, so the machine's load
// weighs on both alike; `ratio` is the median of command / bare over the
// pairs.
//
// And the commands a script runs on one file against the tools it would use
// beside them, on the same files: export against xxd, diff against cmp -l.
// The files are designer-like scenarios, the demo with 40 of its bytes
// changed, a different one at each pair, as git's textconv meets them
// across a file's history.
//
// And the full-screen editor's start-up over a pty: from the fork to the
// main menu drawn and the editor waiting for a key, and its peak resident
// memory then.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "bench_support.h"
#include "demo.h"

extern char** environ;

namespace morlit {
namespace {

using Clock = std::chrono::steady_clock;

// The demo files in a folder of their own, for as long as a benchmark runs,
// and `variants` copies of the demo scenario with 40 random bytes changed,
// VAR0.DAT on.
struct DemoFolder {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "morlit-bench-startup";
  explicit DemoFolder(int variants = 0) {
    std::filesystem::remove_all(dir);
    const auto report = demo::writeDemo(dir);
    if (!report.error.empty()) throw std::runtime_error(report.error);
    std::mt19937 rng(1942);
    for (int i = 0; i < variants; ++i) {
      std::vector<std::uint8_t> bytes = demo::scenarioBytes();
      for (int k = 0; k < 40; ++k) bytes[rng() % bytes.size()] = static_cast<std::uint8_t>(rng());
      std::ofstream(dir / variant(i), std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    }
  }
  ~DemoFolder() { std::filesystem::remove_all(dir); }
  static std::string variant(int i) { return "VAR" + std::to_string(i) + ".DAT"; }
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs `argv` in `dir` with its input and output on /dev/null; the CPU
// seconds (user and system) it used from the spawn to its exit, which a
// busy machine stretches less than the time on the clock. posix_spawn
// shares the parent's memory until the exec, so the cost of starting does
// not grow with the benchmark's size. A status but `ok` counts as a failure.
double timeRun(const std::vector<std::string>& argv, const std::filesystem::path& dir, int ok = 0) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid;
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) throw std::runtime_error("cannot start " + argv[0]);
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != ok)
    throw std::runtime_error(argv[0] + " did not end with status " + std::to_string(ok));
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One pair's two processes, on the pair's file when there is one.
struct Pair {
  std::function<std::vector<std::string>(int pair)> command, other;
  int status = 0;  // what both end with
  int variants = 0;
};

// Times `command` against `other` in pairs, the first of a pair taking
// turns; `ratio` is the median of command / other.
void BM_AgainstOther(benchmark::State& state, const Pair& p, const char* otherName) {
  std::vector<double> otherTimes, commandTimes, ratios;
  try {
    const DemoFolder demo(p.variants);
    // Libraries and files into the page cache first.
    timeRun(p.other(0), demo.dir, p.status);
    timeRun(p.command(0), demo.dir, p.status);
    int pair = 0;
    for (auto _ : state) {
      const auto o = p.other(pair), c = p.command(pair);
      double ot, ct;
      if (pair % 2 == 0) {
        ot = timeRun(o, demo.dir, p.status);
        ct = timeRun(c, demo.dir, p.status);
      } else {
        ct = timeRun(c, demo.dir, p.status);
        ot = timeRun(o, demo.dir, p.status);
      }
      ++pair;
      state.SetIterationTime(ct);
      otherTimes.push_back(ot);
      commandTimes.push_back(ct);
      // A run too short for the clock's grain says nothing of the quotient.
      if (ot > 0) ratios.push_back(ct / ot);
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  state.counters[std::string(otherName) + "_ms"] = median(otherTimes) * 1e3;
  state.counters["command_ms"] = median(commandTimes) * 1e3;
  state.counters["ratio"] = median(ratios);
}

std::vector<std::string> morlit(std::vector<std::string> args) {
  args.insert(args.begin(), MORLIT_BENCH_PROGRAM);
  return args;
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
  const auto bare = [](int) { return std::vector<std::string>{MORLIT_BENCH_BARE}; };
  const auto fixed = [](std::vector<std::string> args) {
    return [args = morlit(std::move(args))](int) { return args; };
  };
  // As many files as pairs, so no file is met twice.
  constexpr int kPairs = 200;
  const auto file = [](int pair) { return DemoFolder::variant(pair % kPairs); };
  const std::tuple<const char*, const char*, Pair> pairs[] = {
      {"StartupAgainstBare/Version", "bare", {fixed({"--version"}), bare}},
      {"StartupAgainstBare/DiffDemoWithItself",
       "bare",
       {fixed({"diff", demo::kScenarioName, demo::kScenarioName}), bare}},
      {"StartupAgainstBare/CheckDemo",
       "bare",
       {fixed({"check", demo::kScenarioName, "--map", demo::kMapName}), bare}},
      {"ExportAgainstXxd",
       "xxd",
       {[file](int i) {
          return morlit({"export", file(i), "-o", "/dev/null"});
        },
        [file](int i) {
          return std::vector<std::string>{"xxd", file(i), "/dev/null"};
        },
        0, kPairs}},
      {"DiffAgainstCmp",
       "cmp",
       {[file](int i) {
          return morlit({"diff", demo::kScenarioName, file(i)});
        },
        [file](int i) {
          return std::vector<std::string>{"cmp", "-l", demo::kScenarioName, file(i)};
        },
        1, kPairs}},
  };
  for (const auto& [name, otherName, pair] : pairs) {
    benchmark::RegisterBenchmark((std::string("BM_") + name).c_str(), BM_AgainstOther, pair,
                                 otherName)
        ->Iterations(pair.variants > 0 ? pair.variants : 300)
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
