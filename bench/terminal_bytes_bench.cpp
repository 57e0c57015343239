// What a terminal receives for each record step of the ship editor ("n"),
// with the real terminal layer driving a pty, against a crude floor: every
// changed glyph in UTF-8, plus 3 bytes of cursor movement for each run of
// changed cells on a row. Over a slow link every byte above the floor is
// latency.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench_support.h"
#include "console/terminal.h"
#include "editors/editors.h"
#include "editors/main_unit.h"
#include "scenario/cp437.h"
#include "scenario/layout.h"

namespace morlit {
namespace {

constexpr int kSteps = 20;
// The same bytes on every run: mt19937's sequence is fixed by the standard.
std::filesystem::path writeRandomScenario() {
  std::mt19937 gen(13);
  std::vector<char> file(layout::kScenarioSize);
  for (char& b : file) b = static_cast<char>(gen() & 0xFF);
  auto path = std::filesystem::temp_directory_path() / "morlit-bench-random.dat";
  std::ofstream(path, std::ios::binary)
      .write(file.data(), static_cast<std::streamsize>(file.size()));
  return path;
}

// The floor of one frame: what differs from the frame before.
class FloorCounter {
 public:
  long next(const Screen& screen) {
    long bytes = 0;
    std::string glyph;
    for (int r = 0; r < kRows; ++r) {
      bool inRun = false;
      for (int c = 0; c < kCols; ++c) {
        const Cell& cell = screen.at(r, c);
        const bool changed = !(shown_[r][c] == cell);
        if (changed && !inRun) bytes += 3;
        inRun = changed;
        if (!changed) continue;
        glyph.clear();
        cp437::appendGlyph(glyph, cell.ch, true);
        bytes += static_cast<long>(glyph.size());
        shown_[r][c] = cell;
      }
    }
    return bytes;
  }

 private:
  std::array<std::array<Cell, kCols>, kRows> shown_{};
};

// The real terminal, telling the parent each frame's floor just before the
// frame is presented.
class ReportingKeyboard : public Keyboard {
 public:
  ReportingKeyboard(Terminal& term, const Screen& screen, int fd)
      : term_(term), screen_(screen), fd_(fd) {}
  std::optional<Key> poll() override { return term_.poll(); }
  Key wait(CursorHint cursor) override {
    const long floor = floor_.next(screen_);
    if (write(fd_, &floor, sizeof floor) != sizeof floor) _exit(3);
    return term_.wait(cursor);
  }
  void discard() override { term_.discard(); }

 private:
  Terminal& term_;
  const Screen& screen_;
  int fd_;
  FloorCounter floor_;
};

[[noreturn]] void runEditorChild(const std::string& path, const char* term, int floorFd) {
  setenv("TERM", term, 1);
  unsetenv("LINES");
  unsetenv("COLUMNS");
  std::setlocale(LC_ALL, "C.UTF-8");
  Screen screen;
  std::string error;
  auto terminal = Terminal::start(screen, error);
  if (!terminal) _exit(2);
  ReportingKeyboard keyboard(*terminal, screen, floorFd);
  MainUnit unit(Hardware{screen, keyboard});
  unit.blank.assign(53, ' ');
  unit.scenario.open(path);
  try {
    editShip(unit);
  } catch (const TerminalSignal&) {
    // How the parent ends every run.
  }
  terminal->finish();
  _exit(0);
}

struct StepFigures {
  double bytes = 0;
  double floor = 0;
};

// A way through the ship editor: the keys that lead to the first frame
// measured from, and the key that makes each next one.
struct Walk {
  const char* name;
  std::string_view lead;
  char step;
};
constexpr Walk kWalks[] = {
    {"ShipRecordStep", "", 'n'},
    // A list page shows many colours on every row.
    {"ShipListPage", "v", 'x'},
};

StepFigures measureSteps(const std::string& path, const char* term, const Walk& walk) {
  int floorPipe[2];
  if (pipe(floorPipe) != 0) throw std::runtime_error("cannot make a pipe");
  winsize ws{};
  ws.ws_row = kRows;
  ws.ws_col = kCols;
  int master = -1;
  std::fflush(nullptr);
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) throw std::runtime_error("cannot start a pty");
  if (pid == 0) {
    close(floorPipe[0]);
    runEditorChild(path, term, floorPipe[1]);
  }
  close(floorPipe[1]);
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  bench::PtyReader pty(master, slave);

  // One floor for each frame the child presents; waits until its report.
  auto nextFloor = [&] {
    long floor = 0;
    for (;;) {
      pollfd p{floorPipe[0], POLLIN, 0};
      if (::poll(&p, 1, 0) > 0) {
        if (read(floorPipe[0], &floor, sizeof floor) != sizeof floor)
          throw std::runtime_error("the editor ended early");
        return floor;
      }
      pty.pump(1);
    }
  };

  auto type = [&](char key) {
    if (write(master, &key, 1) != 1) throw std::runtime_error("cannot type");
    const long floor = nextFloor();
    pty.settle(pid);
    return floor;
  };
  nextFloor();
  pty.settle(pid);
  for (char key : walk.lead) type(key);
  StepFigures f;
  const std::size_t start = pty.received().size();
  for (int step = 1; step <= kSteps; ++step) f.floor += static_cast<double>(type(walk.step));
  const std::size_t end = pty.received().size();
  kill(pid, SIGTERM);
  // The pty hangs up once no one but the master holds it.
  close(slave);
  while (pty.pump(100)) {
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  close(floorPipe[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("the editor did not end well");
  // The steps' bytes as the terminal got them, to see where they go.
  if (const char* dump = std::getenv("MORLIT_BENCH_PTY_DUMP")) {
    std::ofstream(dump, std::ios::binary)
        .write(pty.received().data() + start, static_cast<std::streamsize>(end - start));
  }
  f.bytes = static_cast<double>(end - start) / kSteps;
  f.floor /= kSteps;
  return f;
}

void BM_TerminalBytes(benchmark::State& state, const char* term, const Walk& walk) {
  auto path = writeRandomScenario();
  StepFigures f;
  for (auto _ : state) {
    try {
      f = measureSteps(path.string(), term, walk);
    } catch (const std::exception& e) {
      // A child left behind gets the pty's hang-up when this process ends.
      state.SkipWithError(e.what());
      break;
    }
  }
  state.counters["bytes_per_step"] = f.bytes;
  state.counters["floor_per_step"] = f.floor;
  state.counters["bytes_over_floor"] = f.bytes / f.floor;
  std::filesystem::remove(path);
}
// xterm first, as slow links mostly see it; the rest differ in what they
// can clear and how they name colours.
const bool registered = [] {
  for (const Walk& walk : kWalks) {
    for (const char* term : {"xterm-256color", "tmux-256color", "screen", "linux"}) {
      const std::string name = std::string("BM_") + walk.name + "OverPty/" + term;
      benchmark::RegisterBenchmark(name.c_str(), BM_TerminalBytes, term, walk)
          ->Iterations(3)
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
}  // namespace morlit
