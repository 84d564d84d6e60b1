// Shows the displayed 80 x 25 cells of video memory through curses and turns terminal bytes into
// key and mouse events. Waiting, polling and pausing call Refresh, which redraws the cells that
// changed, and Pump, which polls standard input and the resize pipe and passes the bytes to
// Decode; its events queue up until a caller takes them. The restore record is shared with the
// signal, exit and terminate hooks. The constructor fills it before InstallHandlers switches the
// hooks on, and Shutdown switches them off before undoing the setup.
#define NCURSES_WIDECHAR 1
#include "platform/console/terminal_console.hpp"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <exception>
#include <iostream>
#include <string>

#include "common/base/program_end.hpp"
#include "platform/console/key_decoder.hpp"
#include "platform/dos/cp437.hpp"

namespace ov::platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

// How long a lone ESC waits for the rest of a sequence before it counts as the Esc key.
constexpr std::chrono::milliseconds ESCAPE_DELAY{50};

constexpr std::string_view MOUSE_ON = "\x1B[?1002h\x1B[?1006h";  // button events and drags, SGR form
constexpr std::string_view MOUSE_OFF = "\x1B[?1006l\x1B[?1002l";

constexpr std::array<int, 4> FATAL_SIGNALS = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What a signal handler needs to put the terminal back: only async-signal-safe calls on
// prepared bytes (endwin is not safe there).
struct Restore {
  std::atomic<bool> active{false};
  termios original{};
  std::array<char, 256> bytes{};
  size_t length = 0;
  int winchPipe[2] = {-1, -1};
  std::terminate_handler previousTerminate = nullptr;
};
Restore restore;

// The exchange lets one caller through: once the terminate handler has restored the terminal, a
// later signal or exit hook finds `active` false and returns.
void RestoreTerminalNow() {
  if (!restore.active.exchange(false)) return;
  ssize_t ignored = ::write(STDOUT_FILENO, restore.bytes.data(), restore.length);
  (void)ignored;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &restore.original);
}

// The default action is put back before the raise, so the process still ends by the signal and its
// parent sees that cause. The signal is blocked while this handler runs and takes effect on
// return.
extern "C" void OnFatalSignal(int signal) {
  RestoreTerminalNow();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Wakes Pump through the pipe, since curses calls are not allowed in a handler. When the pipe is
// full the byte is lost, but those already there do the same work. errno is kept because the
// interrupted code may be about to read it.
extern "C" void OnWindowChange(int) {
  const int saved = errno;
  const char byte = 1;
  ssize_t ignored = ::write(restore.winchPipe[1], &byte, 1);
  (void)ignored;
  errno = saved;
}

extern "C" void RestoreAtExit() { RestoreTerminalNow(); }

// Restoring first lets the previous handler's message appear on the normal screen. abort() covers
// a missing handler or one that returns.
void RestoreOnTerminate() {
  RestoreTerminalNow();
  if (restore.previousTerminate) restore.previousTerminate();
  std::abort();
}

// tigetstr gives -1 for a name that is not a string capability and null for one the terminal
// lacks; callers get null for both. Needs newterm to have run.
const char* Capability(const char* name) {
  char* value = tigetstr(name);
  return value == nullptr || value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

void AppendRestoreBytes(std::string_view bytes) {
  const size_t room = restore.bytes.size() - restore.length;
  const size_t n = bytes.size() < room ? bytes.size() : room;
  std::memcpy(restore.bytes.data() + restore.length, bytes.data(), n);
  restore.length += n;
}

// Goes straight to the descriptor, past curses. A short write continues with the rest, an
// interrupted one is repeated, and another error ends the attempt.
void WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

class TerminalConsole final : public Console {
 public:
  TerminalConsole(VideoMemory& video, BiosData& bios, MouseDriver& mouse) : video_(video), mouse_(mouse) {
    if (restore.active) {
      std::cerr << "The terminal is already in use by this program.\n";
      throw ProgramEnd{1, {}};
    }
    ::tcgetattr(STDIN_FILENO, &restore.original);
    // Must come before newterm, because curses takes the character encoding from the locale.
    ChooseLocale();
    // Read before newterm, which may install handlers of its own; Shutdown then gives back the
    // program's handlers, not those of curses.
    for (size_t i = 0; i < FATAL_SIGNALS.size(); ++i) ::sigaction(FATAL_SIGNALS[i], nullptr, &savedActions_[i]);
    ::sigaction(SIGWINCH, nullptr, &savedWinch_);

    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
      const char* term = std::getenv("TERM");
      std::cerr << "The terminal type \"" << (term ? term : "") << "\" is not known; set TERM to the terminal's type.\n";
      throw ProgramEnd{1, {}};
    }
    set_term(screen_);
    raw();
    noecho();
    nonl();
    typeahead(-1);  // never cut a screen update short because input is waiting
    keypad(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    // Ctrl+C and Ctrl+\ stay signals; Ctrl+S, Ctrl+Q and Ctrl+Z are keys.
    termios modes{};
    ::tcgetattr(STDIN_FILENO, &modes);
    modes.c_lflag |= ISIG;
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    modes.c_cc[VSUSP] = _POSIX_VDISABLE;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    // Records the modes changed above as the program mode of curses, so that curses returns to
    // these and not to the ones raw() left.
    def_prog_mode();

    ChooseColours(bios);
    mouse_.installed = Capability("kmous") != nullptr;
    hasBlink_ = Capability("blink") != nullptr;

    // Prepared now because terminfo lookups are not allowed in a signal handler. The order is
    // mouse reports off, attributes reset, cursor normal, alternate screen left; a capability the
    // terminal lacks is skipped.
    restore.length = 0;
    if (mouse_.installed) AppendRestoreBytes(MOUSE_OFF);
    for (const char* name : {"sgr0", "cnorm", "rmcup"}) {
      if (const char* value = Capability(name)) AppendRestoreBytes(value);
    }
    InstallHandlers();

    clear();
    wnoutrefresh(stdscr);
    doupdate();
    if (mouse_.installed) WriteAll(MOUSE_ON);
    tooSmall_ = LINES < SCREEN_ROWS || COLS < SCREEN_COLUMNS;
  }

  ~TerminalConsole() override { Shutdown(); }

  void Shutdown() override {
    // Pump calls this when the input ends and the destructor calls it again, so a second call must
    // do nothing.
    if (closed_) return;
    closed_ = true;
    restore.active = false;
    if (mouse_.installed) WriteAll(MOUSE_OFF);
    curs_set(1);
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &restore.original);
    for (size_t i = 0; i < FATAL_SIGNALS.size(); ++i) ::sigaction(FATAL_SIGNALS[i], &savedActions_[i], nullptr);
    ::sigaction(SIGWINCH, &savedWinch_, nullptr);
    std::set_terminate(restore.previousTerminate);
    // Closed after the old SIGWINCH action is back, so that OnWindowChange does not write to a
    // closed descriptor. The -1 makes the next console open a new pipe.
    for (int& fd : restore.winchPipe) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  }

  void Refresh() override {
    if (closed_) return;
    if (resizePending_) Resize();
    if (tooSmall_) {
      ShowTooSmall();
      return;
    }
    bool changed = false;
    for (int i = 0; i < SCREEN_ROWS * SCREEN_COLUMNS; ++i) {
      const auto [character, attribute] = video_.ShownCell(i);
      const uint16_t packed = static_cast<uint16_t>(character | attribute << 8);
      if (drawnValid_ && drawn_[static_cast<size_t>(i)] == packed) continue;
      DrawCell(i / SCREEN_COLUMNS, i % SCREEN_COLUMNS, character, attribute);
      drawn_[static_cast<size_t>(i)] = packed;
      changed = true;
    }
    drawnValid_ = true;
    const bool visible = video_.cursorVisible && video_.videoEnabled && VideoMemory::Inside(video_.cursorRow, video_.cursorColumn);
    const int shape = !visible ? 0 : (video_.cursorEndLine - video_.cursorStartLine >= 3 ? 2 : 1);
    if (shape != cursorShape_) {
      curs_set(shape);
      cursorShape_ = shape;
      changed = true;
    }
    if (visible && (video_.cursorRow != cursorRow_ || video_.cursorColumn != cursorColumn_)) {
      cursorRow_ = video_.cursorRow;
      cursorColumn_ = video_.cursorColumn;
      changed = true;
    }
    if (!changed) return;
    // DrawCell has moved the curses cursor, so it is placed last. Curses counts from 0, video
    // memory from 1.
    if (visible) wmove(stdscr, cursorRow_ - 1, cursorColumn_ - 1);
    wnoutrefresh(stdscr);
    doupdate();
  }

  InputEvent WaitInput() override {
    for (;;) {
      Refresh();
      if (!events_.empty()) return Next();
      int timeout = -1;
      // Undecoded bytes may be the start of a sequence, so the wait is cut to the rest of
      // ESCAPE_DELAY: 20 ms after the last byte, about 30 ms. With nothing undecoded there is no
      // limit.
      if (!pending_.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(lastByte_ + ESCAPE_DELAY - SteadyClock::now());
        timeout = left.count() > 0 ? static_cast<int>(left.count()) : 0;
      }
      Pump(timeout);
    }
  }

  std::optional<InputEvent> PollInput() override {
    Refresh();
    if (events_.empty()) Pump(0);
    if (events_.empty()) return std::nullopt;
    return Next();
  }

  CalendarDate Today() override {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  }

  void Pause(std::chrono::milliseconds duration) override {
    // The deadline is fixed once; Pump returns early on a key or a resize, and the remaining time
    // is then worked out again.
    const auto until = SteadyClock::now() + duration;
    for (;;) {
      Refresh();
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - SteadyClock::now());
      if (left.count() <= 0) return;
      Pump(static_cast<int>(left.count()));  // keys typed meanwhile wait in the queue
    }
  }

  void Beep() override {
    if (!closed_) beep();
  }

 private:
  static void ChooseLocale() {
    std::setlocale(LC_CTYPE, "");
    const std::string codeset = nl_langinfo(CODESET);
    // The "C" locale says nothing about the terminal; nearly every terminal today takes UTF-8.
    if (codeset != "UTF-8" && (codeset == "ANSI_X3.4-1968" || codeset == "ASCII")) std::setlocale(LC_CTYPE, "C.UTF-8");
  }

  void ChooseColours(BiosData& bios) {
    // start_color() sets COLORS and COLOR_PAIRS, so it runs before they are tested. 65 pairs are
    // the 8 x 8 combinations plus pair 0, which curses reserves; 16 x 8 plus one gives the 129
    // below.
    if (!has_colors() || start_color() == ERR || COLORS < 8 || COLOR_PAIRS < 65) {
      colours_ = Colours::None;
      bios.MakeMonochrome();
      return;
    }
    colours_ = COLORS >= 16 && COLOR_PAIRS >= 129 ? Colours::Sixteen : Colours::Eight;
    const int foregrounds = colours_ == Colours::Sixteen ? 16 : 8;
    for (int fg = 0; fg < foregrounds; ++fg) {
      for (int bg = 0; bg < 8; ++bg) init_pair(static_cast<short>(1 + fg * 8 + bg), CursesColour(fg), CursesColour(bg));
    }
  }

  // PC colour order (blue 1, red 4, brown 6) to the terminal's (red 1, blue 4, yellow 3).
  static short CursesColour(int pc) {
    static constexpr short order[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                       COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    // Bit 3 is brightness and is added back as 8: bright red 12 has order[4] = 1 and gives 9.
    return static_cast<short>(order[pc & 7] + (pc & 8));
  }

  void InstallHandlers() {
    // Both ends are made non-blocking: the handler must not hang on a full pipe, and Pump's
    // draining loop ends when the pipe is empty. If pipe() fails, the ends stay -1 and Pump
    // watches standard input alone.
    if (restore.winchPipe[0] < 0 && ::pipe(restore.winchPipe) == 0) {
      for (int fd : restore.winchPipe) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
      }
    }
    struct sigaction action{};
    sigemptyset(&action.sa_mask);
    action.sa_handler = OnFatalSignal;
    for (size_t i = 0; i < FATAL_SIGNALS.size(); ++i) {
      // A signal the program was started to ignore (nohup) stays ignored.
      if (savedActions_[i].sa_handler != SIG_IGN) ::sigaction(FATAL_SIGNALS[i], &action, nullptr);
    }
    action.sa_handler = OnWindowChange;
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGWINCH, &action, nullptr);
    // An exit hook cannot be taken back, so a later console relies on the first registration.
    static bool atExitRegistered = false;
    if (!atExitRegistered) {
      std::atexit(RestoreAtExit);
      atExitRegistered = true;
    }
    restore.previousTerminate = std::set_terminate(RestoreOnTerminate);
    // Set last, because the hooks act on the record as soon as this is true.
    restore.active = true;
  }

  // The low four bits are the foreground, the next three the background, the top bit blink. 1Eh
  // has fg 14 and bg 1: with sixteen colours that is pair 1 + 14 x 8 + 1 = 114, with eight it is
  // pair 1 + 6 x 8 + 1 = 50 plus bold.
  void DrawCell(int y, int x, uint8_t character, uint8_t attribute) {
    const char32_t glyph = dos::CellGlyph(character);
    attr_t attrs = A_NORMAL;
    short pair = 0;
    const int fg = attribute & 15;
    const int bg = (attribute >> 4) & 7;
    bool hidden = false;
    if (colours_ == Colours::None) {
      // Monochrome: 70h-style reverse, 01h underline, 08h bright, 00h nothing visible.
      if (bg != 0) attrs |= A_REVERSE;
      if (bg == 0 && (fg & 7) == 1) attrs |= A_UNDERLINE;
      if (fg & 8) attrs |= A_BOLD;
      hidden = bg == 0 && (fg & 7) == 0;
    } else if (colours_ == Colours::Sixteen) {
      pair = static_cast<short>(1 + fg * 8 + bg);
    } else {
      pair = static_cast<short>(1 + (fg & 7) * 8 + bg);
      if (fg & 8) attrs |= A_BOLD;
    }
    if (attribute & 0x80) attrs |= hasBlink_ ? A_BLINK : A_UNDERLINE;
    const wchar_t text[2] = {hidden ? L' ' : static_cast<wchar_t>(glyph), L'\0'};
    cchar_t cell{};
    setcchar(&cell, text, attrs, pair, nullptr);
    mvwadd_wch(stdscr, y, x, &cell);  // ERR in the last cell of the screen is expected and harmless
  }

  void ShowTooSmall() {
    // Refresh comes here repeatedly during a wait, so the message is drawn once per size; Resize
    // clears the flag.
    if (tooSmallShown_) return;
    tooSmallShown_ = true;
    curs_set(0);
    cursorShape_ = 0;
    clear();
    mvaddstr(0, 0, "This program needs a screen of 80 columns and 25 rows.");
    mvaddstr(1, 0, "Please make the window larger.");
    wnoutrefresh(stdscr);
    doupdate();
  }

  void Resize() {
    resizePending_ = false;
    winsize size{};
    // OnWindowChange stands in for the curses handler, so curses learns the new size here.
    // resize_term also updates LINES and COLS, which the size test below reads.
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      resize_term(size.ws_row, size.ws_col);
    }
    clear();
    wnoutrefresh(stdscr);
    drawnValid_ = false;
    // Values no shown cursor has, so that the next full Refresh sets shape and position again.
    cursorShape_ = -1;
    cursorRow_ = cursorColumn_ = 0;
    tooSmall_ = LINES < SCREEN_ROWS || COLS < SCREEN_COLUMNS;
    tooSmallShown_ = false;
  }

  // The queue must not be empty; both callers check first.
  InputEvent Next() {
    const InputEvent event = events_.front();
    events_.pop_front();
    return event;
  }

  // Waits up to `timeout` ms (-1: no limit) for input, then decodes what has come.
  void Pump(int timeout) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {restore.winchPipe[0], POLLIN, 0}};
    const int ready = ::poll(fds, restore.winchPipe[0] >= 0 ? 2 : 1, timeout);
    if (ready > 0 && restore.winchPipe[0] >= 0 && (fds[1].revents & POLLIN)) {
      char drain[64];
      // Emptying the pipe turns several size changes into one Resize().
      while (::read(restore.winchPipe[0], drain, sizeof drain) > 0) {
      }
      resizePending_ = true;
    }
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      char buffer[512];
      const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (n > 0) {
        pending_.append(buffer, static_cast<size_t>(n));
        lastByte_ = SteadyClock::now();
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        // Comes first, so that the message is written after curses has left the screen.
        Shutdown();
        std::cerr << "The terminal has gone away; the program ends.\n";
        throw ProgramEnd{1, {}};
      }
    }
    // Runs even when nothing was read: that is how a lone ESC becomes the Esc key once its 50 ms
    // are over.
    Decode(SteadyClock::now() - lastByte_ >= ESCAPE_DELAY);
  }

  void Decode(bool noMoreBytes) {
    while (!pending_.empty()) {
      const DecodedInput input = DecodeTerminalInput(pending_, noMoreBytes);
      if (input.kind == DecodedInput::Kind::Incomplete) return;
      // At least one byte goes each time, so a zero length from the decoder cannot loop for ever.
      pending_.erase(0, input.length > 0 ? input.length : 1);
      if (tooSmall_) continue;  // nothing to react to while the program cannot be seen
      if (input.kind == DecodedInput::Kind::Key) {
        events_.push_back(InputEvent{InputEvent::Kind::Key, input.key});
      } else if (input.kind == DecodedInput::Kind::Mouse && ApplyMouse(input.mouse)) {
        // A press is seen by the program before the release behind it, as with a real mouse
        // that the program samples while the button is down.
        if (input.mouse.action == MouseReport::Action::Press) return;
      }
    }
  }

  // Feeds the mouse driver; false when the report changes nothing the program may see.
  bool ApplyMouse(const MouseReport& report) {
    if (!mouse_.installed) return false;
    int16_t x = 0, y = 0, buttons = 0;
    mouse_.GetPositionAndButtons(x, y, buttons);
    if (report.action == MouseReport::Action::Motion && buttons == 0) return false;  // hovering
    mouse_.MoveToCell(report.row, report.column);  // a cell beyond 25 x 80 counts as the edge
    if (report.action == MouseReport::Action::Press) {
      mouse_.Press(report.button);
    } else if (report.action == MouseReport::Action::Release) {
      for (int b = 0; b < 3; ++b) {
        if (report.button < 0 || report.button == b) mouse_.Release(b);
      }
    }
    // The event carries no position; that stays in the mouse driver. Neighbouring mouse events
    // therefore merge: three drag reports with no key between them leave one entry.
    if (events_.empty() || events_.back().kind != InputEvent::Kind::Mouse) {
      events_.push_back(InputEvent{InputEvent::Kind::Mouse, Key{}});
    }
    return true;
  }

  enum class Colours { None, Eight, Sixteen };

  VideoMemory& video_;
  MouseDriver& mouse_;
  SCREEN* screen_ = nullptr;
  bool closed_ = false;
  Colours colours_ = Colours::None;
  bool hasBlink_ = false;
  // Cells as last handed to curses, character in the low byte and attribute in the high one.
  std::array<uint16_t, SCREEN_ROWS * SCREEN_COLUMNS> drawn_{};
  bool drawnValid_ = false;  // false: every cell is drawn again
  int cursorShape_ = -1;
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
  bool tooSmall_ = false;
  bool tooSmallShown_ = false;
  bool resizePending_ = false;
  std::string pending_;  // bytes received and not yet decoded
  SteadyClock::time_point lastByte_{};
  std::deque<InputEvent> events_;
  std::array<struct sigaction, FATAL_SIGNALS.size()> savedActions_{};
  struct sigaction savedWinch_{};
};

}  // namespace

// The caller owns the console, and destroying it restores the terminal. Video memory and mouse
// driver are held by reference and must outlive it; the BIOS values are used during construction
// only.
std::unique_ptr<Console> OpenTerminalConsole(VideoMemory& video, BiosData& bios, MouseDriver& mouse) {
  return std::make_unique<TerminalConsole>(video, bios, mouse);
}

}  // namespace ov::platform
