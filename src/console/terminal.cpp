#include "console/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <system_error>

#include "console/typed_key.h"
#include "core/map_picture.h"
#include "scenario/cp437.h"

// Last, and without its short-hand macros (refresh, clear, move, ...), which
// would otherwise rewrite any name of ours that happens to match.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>

namespace morlit {

namespace {

// State the signal handlers share. Only one Terminal runs at a time.
volatile sig_atomic_t gPendingSignal = 0;
volatile sig_atomic_t gResized = 0;
// A suspend asked for and not yet taken: the whole process group (Ctrl+Z,
// as the terminal's own suspend key would stop it) or this process alone
// (SIGTSTP sent to it).
enum : sig_atomic_t { kNoSuspend, kSuspendSelf, kSuspendGroup };
volatile sig_atomic_t gSuspend = kNoSuspend;
// False when SIGTSTP was ignored at start: whoever started us wants no stops.
bool gCanSuspend = false;
// Curses owns the terminal: a fatal signal has to give it back first.
volatile sig_atomic_t gActive = 0;
int gWakeWrite = -1;
int gTtyFd = -1;
termios gSavedModes{};
// What puts the terminal right again (leave the alternate screen, plain
// attributes, visible cursor), looked up in advance: a handler may only
// write().
char gRestore[512];
std::size_t gRestoreLen = 0;

// SIGQUIT too: raw mode keeps Ctrl+\ from sending it, but kill still can,
// and its default would leave the terminal raw and on the alternate screen.
constexpr std::array kStopSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr std::array kFatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
std::array<struct sigaction, kStopSignals.size()> gOldStop{};
std::array<struct sigaction, kFatalSignals.size()> gOldFatal{};
struct sigaction gOldWinch {};
struct sigaction gOldTstp {};

constexpr int kEscDelayMs = 25;
// Ctrl+Z: raw mode delivers it as a character, not as SIGTSTP.
constexpr wint_t kSuspendKey = 0x1A;

void wake() {
  const char b = 0;
  if (gWakeWrite >= 0 && write(gWakeWrite, &b, 1) < 0) {
    // A full pipe already wakes the waiter.
  }
}

void onStop(int sig) {
  const int saved = errno;
  gPendingSignal = sig;
  wake();
  errno = saved;
}

void onTstp(int) {
  const int saved = errno;
  if (gSuspend == kNoSuspend) gSuspend = kSuspendSelf;
  wake();
  errno = saved;
}

void onWinch(int) {
  const int saved = errno;
  gResized = 1;
  wake();
  errno = saved;
}

void onFatal(int sig, siginfo_t* info, void*) {
  if (gActive) {
    gActive = 0;
    if (gRestoreLen > 0 && write(gTtyFd, gRestore, gRestoreLen) < 0) {
      // Nothing more can be done for the terminal.
    }
    tcsetattr(gTtyFd, TCSANOW, &gSavedModes);
  }
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    if (kFatalSignals[i] == sig) sigaction(sig, &gOldFatal[i], nullptr);
  }
  // A fault recurs by itself when the handler returns, and the previous
  // handler (a sanitizer's, or the default) sees it where it happened. A sent
  // or raised signal has to be raised again.
  if (info == nullptr || info->si_code <= 0) raise(sig);
}

void installStopHandlers() {
  struct sigaction sa {};
  sa.sa_handler = onStop;
  sigemptyset(&sa.sa_mask);
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    sigaction(kStopSignals[i], nullptr, &gOldStop[i]);
    // A signal ignored when we started (nohup, background jobs) stays so.
    if (gOldStop[i].sa_handler != SIG_IGN) sigaction(kStopSignals[i], &sa, nullptr);
  }
  sa.sa_handler = onWinch;
  // Ours, so that curses installs none: resizes are seen through the wake
  // pipe like everything else.
  sigaction(SIGWINCH, &sa, &gOldWinch);
  // Ours too, so that curses' own (which redraws inside the handler) stays
  // out. Restarting: a write it interrupts goes on, the screen whole.
  sa.sa_handler = onTstp;
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, nullptr, &gOldTstp);
  gCanSuspend = gOldTstp.sa_handler != SIG_IGN;
  if (gCanSuspend) sigaction(SIGTSTP, &sa, nullptr);
}

void restoreStopHandlers() {
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    sigaction(kStopSignals[i], &gOldStop[i], nullptr);
  }
  sigaction(SIGWINCH, &gOldWinch, nullptr);
  sigaction(SIGTSTP, &gOldTstp, nullptr);
}

// Stops as SIGTSTP's default would, until SIGCONT. The kernel drops the
// stop of a process group that no shell looks after (an orphaned one): then
// this returns at once.
void stopNow(sig_atomic_t scope) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &dfl, &ours);
  if (scope == kSuspendGroup) {
    kill(0, SIGTSTP);
  } else {
    raise(SIGTSTP);
  }
  sigaction(SIGTSTP, &ours, nullptr);
}

void installFatalHandlers() {
  struct sigaction sa {};
  sa.sa_sigaction = onFatal;
  sa.sa_flags = SA_SIGINFO;
  sigemptyset(&sa.sa_mask);
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    sigaction(kFatalSignals[i], &sa, &gOldFatal[i]);
  }
}

void restoreFatalHandlers() {
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    sigaction(kFatalSignals[i], &gOldFatal[i], nullptr);
  }
}

// Appends a terminfo string without its padding ("$<5>"), which only curses
// itself knows how to send.
void appendCapability(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return;
  for (; *s != '\0'; ++s) {
    if (s[0] == '$' && s[1] == '<') {
      const char* end = std::strchr(s, '>');
      if (end != nullptr) {
        s = end;
        continue;
      }
    }
    if (gRestoreLen < sizeof gRestore) gRestore[gRestoreLen++] = *s;
  }
}

using mappicture::terminalColour;

std::optional<Key> functionKey(int code) {
  using namespace keys;
  switch (code) {
    case KEY_HOME:
    case KEY_A1:
    case KEY_FIND:
      return scan(kHome);
    case KEY_UP:
      return scan(kUp);
    case KEY_PPAGE:
    case KEY_A3:
      return scan(kPgUp);
    case KEY_LEFT:
      return scan(kLeft);
    case KEY_RIGHT:
      return scan(kRight);
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT:
      return scan(kEnd);
    case KEY_DOWN:
      return scan(kDown);
    case KEY_NPAGE:
    case KEY_C3:
      return scan(kPgDn);
    case KEY_IC:
      return scan(kIns);
    case KEY_DC:
      return scan(kDel);
    case KEY_ENTER:
      return ch(kEnter);
    case KEY_BACKSPACE:
      return ch(kBackspace);
    case KEY_BTAB:
      return scan(0x0F);
  }
  if (code >= KEY_F(1) && code <= KEY_F(10)) return scan(kF1 + (code - KEY_F(1)));
  if (code == KEY_F(11)) return scan(0x85);
  if (code == KEY_F(12)) return scan(0x86);
  return std::nullopt;
}

// Sequences that terminals send for keys their terminfo entry may not name,
// so that a slightly wrong TERM still gives working cursor and function keys.
struct ExtraKey {
  const char* seq;
  int code;
};
constexpr ExtraKey kExtraKeys[] = {
    {"\033[1~", KEY_HOME},  {"\033[7~", KEY_HOME},  {"\033[H", KEY_HOME},   {"\033OH", KEY_HOME},
    {"\033[4~", KEY_END},   {"\033[8~", KEY_END},   {"\033[F", KEY_END},    {"\033OF", KEY_END},
    {"\033[A", KEY_UP},     {"\033[B", KEY_DOWN},   {"\033[C", KEY_RIGHT},  {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP},     {"\033OB", KEY_DOWN},   {"\033OC", KEY_RIGHT},  {"\033OD", KEY_LEFT},
    {"\033OP", KEY_F(1)},   {"\033OQ", KEY_F(2)},   {"\033OR", KEY_F(3)},   {"\033OS", KEY_F(4)},
    {"\033[11~", KEY_F(1)}, {"\033[12~", KEY_F(2)}, {"\033[13~", KEY_F(3)}, {"\033[14~", KEY_F(4)},
};

std::string terminalName() {
  const char* name = std::getenv("TERM");
  return name == nullptr ? std::string() : std::string(name);
}

// Whether TERM names a terminal that can be driven full-screen; if not, says
// why in `error`.
bool usableTerminal(int fd, std::string& error) {
  const std::string name = terminalName();
  if (name.empty()) {
    error = "TERM is not set";
    return false;
  }
  int status = 0;
  if (setupterm(nullptr, fd, &status) != OK) {
    error = status == -1 ? "no terminal description database found"
                         : "unknown terminal type \"" + name + "\"";
    return false;
  }
  const char* move = tigetstr("cup");
  const bool canMove = move != nullptr && move != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  if (!canMove) {
    error = "terminal type \"" + name + "\" cannot place the cursor";
    return false;
  }
  return true;
}

}  // namespace

struct Terminal::Impl {
  explicit Impl(const Screen& s) : screen(s) {}

  const Screen& screen;
  SCREEN* term = nullptr;
  int inFd = -1;
  int outFd = -1;
  int wakeRead = -1;
  int wakeWrite = -1;
  bool finished = false;

  bool colour = false;
  bool sixteenColours = false;
  short nextPair = 1;
  // Colour pair per terminal foreground and background; -1 not made yet.
  std::array<std::array<short, 16>, 16> pairs{};
  // The wide character each code shows as.
  std::array<wchar_t, 256> glyphs{};
  bool utf8 = false;

  int cursorShown = -1;       // unknown at first
  bool cursorHidden = false;  // shown is all some terminals can do
  bool tooSmall = false;
  bool repaint = false;     // the terminal's contents are unknown (after a resize)
  bool handedBack = false;  // suspended: the shell has the terminal

  bool fits() const { return getmaxy(stdscr) >= kRows && getmaxx(stdscr) >= kCols; }

  void throwPendingSignal() {
    if (const int sig = gPendingSignal) {
      gPendingSignal = 0;
      throw TerminalSignal{sig};
    }
  }

  void takeResize() {
    if (!gResized) return;
    gResized = 0;
    winsize ws{};
    if (ioctl(outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
      resize_term(ws.ws_row, ws.ws_col);
    }
    repaint = true;
  }

  void showCursor(bool visible) {
    if (cursorShown == static_cast<int>(visible)) return;
    cursorShown = visible;
    cursorHidden = curs_set(visible ? 1 : 0) != ERR && !visible;
  }

  short pairFor(int fg, int bg) {
    short& p = pairs[fg][bg];
    if (p < 0) {
      if (nextPair < COLOR_PAIRS && init_pair(nextPair, fg, bg) == OK) {
        p = nextPair++;
      } else {
        p = 0;  // out of pairs: the terminal's own colours
      }
    }
    return p;
  }

  void cellLook(std::uint8_t attr, attr_t& look, short& pair) {
    const int fg = attr & 15;
    const int bg = attr >> 4;
    look = A_NORMAL;
    pair = 0;
    if (!colour) {
      if (fg & 8) look |= A_BOLD;
      if (bg & 7) look |= A_REVERSE;
      return;
    }
    int tf = terminalColour(fg & 7);
    int tb = terminalColour(bg & 7);
    if (fg & 8) {
      if (sixteenColours) {
        tf += 8;
      } else {
        look |= A_BOLD;
      }
    }
    if ((bg & 8) && sixteenColours) tb += 8;
    pair = pairFor(tf, tb);
  }

  // What curses fills the cells it clears with: light grey on black, as
  // the PC clears its screen, whatever the terminal's own background.
  void blankBackground() {
    attr_t look;
    short pair;
    cellLook(0x07, look, pair);
    cchar_t blank;
    setcchar(&blank, L" ", look, pair, nullptr);
    wbkgrnd(stdscr, &blank);
  }

  void showNotice() {
    tooSmall = true;
    const int rows = getmaxy(stdscr);
    const int cols = getmaxx(stdscr);
    // The Screen is not on show now, so wiping the window costs nothing of it.
    werase(stdscr);
    const std::string text = "MORLIT needs a terminal of at least " + std::to_string(kCols) + "x" +
                             std::to_string(kRows) + "; this one is " + std::to_string(cols) + "x" +
                             std::to_string(rows) + ".";
    // Word-wrapped, so that even a narrow terminal shows all of it.
    int row = 0;
    std::size_t pos = 0;
    while (pos < text.size() && row < rows) {
      std::size_t len = std::min<std::size_t>(cols, text.size() - pos);
      if (pos + len < text.size()) {
        const std::size_t space = text.rfind(' ', pos + len);
        if (space != std::string::npos && space > pos) len = space - pos;
      }
      mvwaddnstr(stdscr, row++, 0, text.c_str() + pos, static_cast<int>(len));
      pos += len;
      while (pos < text.size() && text[pos] == ' ') ++pos;
    }
    showCursor(false);
    update();
  }

  void update() {
    if (repaint) {
      // Terminals differ in what a resize leaves on them: draw all afresh.
      clearok(stdscr, TRUE);
      repaint = false;
    }
    // A hidden cursor stays where the drawing ends: parking it would cost
    // bytes on every update and show nothing.
    leaveok(stdscr, cursorHidden ? TRUE : FALSE);
    wrefresh(stdscr);
  }

  void present(CursorHint cursor) {
    takeResize();
    if (!fits()) {
      showNotice();
      return;
    }
    if (tooSmall) {
      tooSmall = false;
      werase(stdscr);  // the notice, and whatever lies outside 80x25
    }
    std::array<cchar_t, kCols> line;
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kCols; ++c) {
        const Cell& cell = screen.at(r, c);
        attr_t look;
        short pair;
        cellLook(cell.attr, look, pair);
        const wchar_t text[2] = {glyphs[cell.ch], L'\0'};
        setcchar(&line[c], text, look, pair, nullptr);
      }
      mvwadd_wchnstr(stdscr, r, 0, line.data(), kCols);
    }
    if (cursor.visible) {
      wmove(stdscr, std::clamp(cursor.row, 0, kRows - 1), std::clamp(cursor.col, 0, kCols - 1));
    }
    // Hidden before the drawing and shown after it, so that it never shows
    // anywhere but where it is parked.
    if (!cursor.visible) showCursor(false);
    update();
    if (cursor.visible) showCursor(true);
  }

  // The next key the program can use, without waiting. Keys without a PC
  // meaning, and every key while the terminal is too small, are dropped.
  // Sets `resized` when curses reports a new size.
  std::optional<Key> readKey(bool& resized) {
    for (;;) {
      wint_t wc;
      const int r = wget_wch(stdscr, &wc);
      if (r == ERR) return std::nullopt;
      if (r == OK && wc == kSuspendKey) {
        // Keys typed after it wait until the suspend is taken.
        if (gCanSuspend) gSuspend = kSuspendGroup;
        return std::nullopt;
      }
      std::optional<Key> key;
      if (r == KEY_CODE_YES) {
        if (wc == KEY_RESIZE) {
          resized = true;
          continue;
        }
        key = functionKey(static_cast<int>(wc));
      } else {
        key = typedKey(static_cast<char32_t>(wc));
      }
      if (key && fits()) return key;
    }
  }

  void block() {
    pollfd fds[2] = {{inFd, POLLIN, 0}, {wakeRead, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) return;
      throw std::system_error(errno, std::generic_category(), "waiting for the terminal");
    }
    if (fds[1].revents & POLLIN) {
      char buf[64];
      while (read(wakeRead, buf, sizeof buf) > 0) {
      }
    }
    // The terminal went away: end as if it had hung up.
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) throw TerminalSignal{SIGHUP};
  }

  // Takes a suspend that was asked for: gives the terminal back as finish()
  // does, stops, and once continued takes it again, to be presented whole.
  // False if none was asked for.
  bool suspend() {
    const sig_atomic_t scope = gSuspend;
    if (scope == kNoSuspend) return false;
    gSuspend = kNoSuspend;
    // In the session leader's own group no shell does job control, and the
    // kernel would drop the stop: the terminal stays ours.
    if (getpgrp() == getsid(0)) return true;
    curs_set(1);
    endwin();
    gActive = 0;
    handedBack = true;
    stopNow(scope);
    // Continued. A signal that came meanwhile ends the program, which then
    // leaves the terminal as it is now.
    throwPendingSignal();
    gActive = 1;
    // The modes first: continued in the background, the job stops here
    // (SIGTTOU) before it writes a byte.
    reset_prog_mode();
    handedBack = false;
    // Another program had the terminal: its contents, the cursor's state
    // and its size (SIGWINCH reaches only the foreground) are unknown.
    cursorShown = -1;
    repaint = true;
    gResized = 1;
    return true;
  }

  void releaseSignals() {
    restoreStopHandlers();
    gWakeWrite = -1;
    if (wakeRead >= 0) close(wakeRead);
    if (wakeWrite >= 0) close(wakeWrite);
    wakeRead = wakeWrite = -1;
  }
};

std::unique_ptr<Terminal> Terminal::start(const Screen& screen, std::string& error) {
  if (gWakeWrite >= 0) {
    error = "the terminal is already in use";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>(screen);
  impl->inFd = fileno(stdin);
  impl->outFd = fileno(stdout);
  if (tcgetattr(impl->outFd, &gSavedModes) != 0) {
    error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
    return nullptr;
  }
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return nullptr;
  }
  impl->wakeRead = wake[0];
  impl->wakeWrite = wake[1];
  gWakeWrite = wake[1];
  gTtyFd = impl->outFd;
  gPendingSignal = 0;
  gResized = 0;
  gSuspend = kNoSuspend;
  // Before curses starts, so that it leaves these signals to us.
  installStopHandlers();

  // Looked up first: a newterm that fails says nothing useful (and leaks).
  if (!usableTerminal(impl->outFd, error)) {
    impl->releaseSignals();
    return nullptr;
  }
  // The size the system reports wins over stale LINES and COLUMNS.
  use_tioctl(TRUE);
  impl->term = newterm(nullptr, stdout, stdin);
  if (impl->term == nullptr) {
    error = "cannot start full-screen mode on terminal type \"" + terminalName() + "\"";
    impl->releaseSignals();
    return nullptr;
  }
  set_term(impl->term);
  raw();  // Ctrl+C arrives as a key, code 3
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(kEscDelayMs);
  for (const auto& k : kExtraKeys) {
    if (key_defined(k.seq) == 0) define_key(k.seq, k.code);
  }

  if (has_colors() && start_color() == OK) {
    impl->colour = true;
    impl->sixteenColours = COLORS >= 16;
    // Pair 0 becomes the terminal's own colours, so that curses going back
    // to "normal" after each update sends no colours of its own. No cell and
    // no blank is drawn in pair 0, so those colours never show.
    use_default_colors();
  }
  for (auto& row : impl->pairs) row.fill(-1);
  impl->blankBackground();

  const char* codeset = nl_langinfo(CODESET);
  impl->utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    const auto u = static_cast<wchar_t>(cp437::toUnicode(c));
    // A glyph the locale would not show in exactly one column would shift
    // the rest of its row.
    impl->glyphs[code] =
        impl->utf8 && wcwidth(u) == 1 ? u : static_cast<wchar_t>(cp437::toAscii(c));
  }

  gRestoreLen = 0;
  appendCapability("rmcup");
  appendCapability("sgr0");
  appendCapability("cnorm");
  appendCapability("rmkx");
  gActive = 1;
  installFatalHandlers();

  wrefresh(stdscr);  // takes the screen over now, not at the first key
  return std::unique_ptr<Terminal>(new Terminal(std::move(impl)));
}

Terminal::Terminal(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Terminal::~Terminal() { finish(0); }

std::optional<Key> Terminal::poll() {
  impl_->throwPendingSignal();
  impl_->takeResize();
  bool resized = false;
  return impl_->readKey(resized);
}

Key Terminal::wait(CursorHint cursor) {
  impl_->throwPendingSignal();
  // One asked for since the last wait is taken before presenting.
  impl_->suspend();
  impl_->present(cursor);
  for (;;) {
    bool resized = false;
    if (auto key = impl_->readKey(resized)) return *key;
    impl_->throwPendingSignal();
    // Curses has drained its own queue, so blocking on the tty misses nothing.
    if (impl_->suspend() || resized || gResized) {
      impl_->present(cursor);
    } else {
      impl_->block();
    }
  }
}

void Terminal::discard() { flushinp(); }

void Terminal::finish(int keepRows) {
  Impl& m = *impl_;
  if (m.finished) return;
  m.finished = true;
  restoreFatalHandlers();
  gActive = 0;
  if (!m.handedBack) {
    curs_set(1);
    endwin();
  }
  delscreen(m.term);
  m.term = nullptr;
  m.releaseSignals();

  const int rows = std::clamp(keepRows, 0, kRows);
  for (int r = 0; r < rows; ++r) {
    std::string text;
    int end = kCols;
    auto blank = [](std::uint8_t ch) { return ch == ' ' || ch == 0x00 || ch == 0xFF; };
    while (end > 0 && blank(m.screen.at(r, end - 1).ch)) --end;
    for (int c = 0; c < end; ++c) cp437::appendGlyph(text, m.screen.at(r, c).ch, m.utf8);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  std::fflush(stdout);
  // A stop signal that came after the last wait still ends the program,
  // and a SIGTSTP still stops it, now that the shell has the terminal.
  if (const int sig = gPendingSignal) {
    gPendingSignal = 0;
    raise(sig);
  }
  if (gSuspend == kSuspendSelf) raise(SIGTSTP);
  gSuspend = kNoSuspend;
}

}  // namespace morlit
