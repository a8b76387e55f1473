#include "platform/posix/terminal_modes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kova::platform::posix {

namespace {

// How long a handler waits for a cursor position report still to come
// before it hands the terminal back (a second at most in all).
constexpr int kSignalAnswerWaitMs = 500;

// Read by the signal handlers: plain data, each written before the flag
// that makes a handler use it.
termios g_saved{};
termios g_keys{};
int g_fd = -1;
volatile sig_atomic_t g_active = 0;
volatile sig_atomic_t g_installed = 0;
volatile sig_atomic_t g_stdout_terminal = 0;
volatile sig_atomic_t g_dumb = 0;
volatile sig_atomic_t g_stopped = 0;  // the stop handler put the terminal back
volatile sig_atomic_t g_screen_changed = 0;
volatile sig_atomic_t g_prompt_shown = 0;
volatile sig_atomic_t g_answer_fd = -1;
// A second descriptor of the terminal, non-blocking, for the handlers:
// output stopped with Ctrl-S must not hold them.
int g_out_fd = -1;
void (*volatile g_exit_hook)() = nullptr;

char g_title[1024];
volatile sig_atomic_t g_title_len = 0;
// Two slots, so that a handler never reads the one being written.
char g_color[2][32];
volatile sig_atomic_t g_color_len[2] = {0, 0};
volatile sig_atomic_t g_color_slot = 0;

constexpr char kResetColors[] = "\x1b[0m";
constexpr char kPopTitle[] = "\x1b[23;0t";
constexpr char kEraseRow[] = "\r\x1b[K";

long long now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Writes what the terminal takes at once; the rest is dropped. Nothing
// when standard output is no terminal (a file must not get sequences).
void signal_write(const char* p, size_t n) {
  if (g_stdout_terminal == 0) return;
  const int fd = g_out_fd >= 0 ? g_out_fd : STDOUT_FILENO;
  while (n > 0) {
    if (fd == STDOUT_FILENO) {
      pollfd pfd{fd, POLLOUT, 0};
      if (::poll(&pfd, 1, 0) <= 0) return;
    }
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

// The answer to a cursor query still on its way is read and dropped
// (ESC [ row ; column R), or the shell would take it for typed input.
void drain_answer() {
  const int fd = g_answer_fd;
  if (fd < 0) return;
  const long long deadline = now_ms() + kSignalAnswerWaitMs;
  int state = 0;  // 0 before ESC, 1 after it, 2 inside the parameters
  for (;;) {
    const long long left = deadline - now_ms();
    if (left <= 0) return;
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return;
    char c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    if (c == '\x1b') {
      state = 1;
    } else if (state == 1) {
      state = c == '[' ? 2 : 0;
    } else if (state == 2) {
      if (c == 'R') break;
      if ((c < '0' || c > '9') && c != ';') state = 0;
    }
  }
  g_answer_fd = -1;
}

// tcsetattr from a background job would stop it (SIGTTOU) in the handler.
void set_modes(const termios& t) {
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGTTOU);
  sigprocmask(SIG_BLOCK, &block, &old);
  tcsetattr(g_fd, TCSANOW, &t);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

// Default colours, the title popped and the saved modes, as at a normal
// end; only async-signal-safe calls.
void hand_back() {
  drain_answer();  // in key mode still: the answer is no line yet
  if (g_dumb == 0) {
    signal_write(kResetColors, sizeof kResetColors - 1);
    if (g_title_len > 0) signal_write(kPopTitle, sizeof kPopTitle - 1);
  }
  if (g_active != 0) set_modes(g_saved);
}

// Puts the terminal back and lets the signal's default action end the
// process.
extern "C" void on_ending_signal(int sig) {
  const int saved_errno = errno;
  if (void (*hook)() = g_exit_hook) hook();
  if (g_prompt_shown != 0) {
    if (g_dumb != 0) {
      signal_write("\n", 1);
    } else {
      signal_write(kEraseRow, sizeof kEraseRow - 1);
    }
  }
  hand_back();
  signal(sig, SIG_DFL);
  raise(sig);
  errno = saved_errno;
}

bool foreground() { return g_fd >= 0 && tcgetpgrp(g_fd) == getpgrp(); }

// Ctrl-Z: the shell gets its terminal as after an end, then the stop.
extern "C" void on_stop(int sig) {
  const int saved_errno = errno;
  hand_back();
  g_stopped = 1;
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  // Continued (on_continue has run): the next stop is ours again.
  struct sigaction sa {};
  sa.sa_handler = on_stop;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(sig, &sa, nullptr);
  errno = saved_errno;
}

// After a stop the shell has put its own modes back and written on the
// screen: key mode again (in the foreground only), the title and the
// colour as they were, and the screen to be looked at again.
extern "C" void on_continue(int) {
  const int saved_errno = errno;
  if (g_active != 0 && foreground()) set_modes(g_keys);
  if (g_stopped != 0) {
    g_stopped = 0;
    if (g_dumb == 0) {
      if (g_title_len > 0) signal_write(g_title, static_cast<size_t>(g_title_len));
      const int slot = g_color_slot;
      signal_write(g_color[slot], static_cast<size_t>(g_color_len[slot]));
    }
  }
  g_screen_changed = 1;
  errno = saved_errno;
}

extern "C" void on_window_change(int) { g_screen_changed = 1; }

void install(int sig, void (*handler)(int)) {
  struct sigaction old {};
  if (sigaction(sig, nullptr, &old) != 0) return;
  // A signal the parent chose to ignore (nohup, background jobs) stays so.
  if (old.sa_handler == SIG_IGN) return;
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(sig, &sa, nullptr);
}

}  // namespace

void write_all(const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(STDOUT_FILENO, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // A terminal left non-blocking by someone else: wait until it
        // takes more.
        pollfd pfd{STDOUT_FILENO, POLLOUT, 0};
        while (::poll(&pfd, 1, -1) < 0 && errno == EINTR) {
        }
        continue;
      }
      return;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}

void install_signal_handlers() {
  if (g_installed != 0) return;
  g_installed = 1;
  g_stdout_terminal = isatty(STDOUT_FILENO) == 1 ? 1 : 0;
  if (g_stdout_terminal != 0) {
    // A file description of its own: O_NONBLOCK there leaves standard
    // output, which the shell shares, as it is.
    char name[256];
    if (ttyname_r(STDOUT_FILENO, name, sizeof name) == 0) {
      g_out_fd = ::open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
  }
  install(SIGINT, on_ending_signal);
  install(SIGTERM, on_ending_signal);
  install(SIGHUP, on_ending_signal);
  install(SIGQUIT, on_ending_signal);  // Ctrl-\ at the prompt
  install(SIGTSTP, on_stop);
  install(SIGCONT, on_continue);
  install(SIGWINCH, on_window_change);
}

bool enter_key_mode(int fd) {
  install_signal_handlers();
  if (g_active != 0) return true;
  termios t{};
  if (fd < 0 || tcgetattr(fd, &t) != 0) return false;
  g_saved = t;
  // No line editing and no echo: keys come one by one, as the console
  // delivers them; interrupt keys still send their signals. Enter gives a
  // carriage return as on Windows.
  t.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL));
  t.c_iflag &= static_cast<tcflag_t>(~ICRNL);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  g_keys = t;
  g_fd = fd;
  g_active = 1;
  if (tcsetattr(fd, TCSANOW, &g_keys) != 0) {
    g_active = 0;
    return false;
  }
  return true;
}

void leave_key_mode() {
  if (g_active == 0) return;
  set_modes(g_saved);
  g_active = 0;
}

void note_dumb_terminal(bool dumb) { g_dumb = dumb ? 1 : 0; }

void note_title(std::string_view set_title) {
  constexpr std::string_view kPush = "\x1b[22;0t";
  if (kPush.size() + set_title.size() > sizeof g_title) return;
  g_title_len = 0;
  std::memcpy(g_title, kPush.data(), kPush.size());
  std::memcpy(g_title + kPush.size(), set_title.data(), set_title.size());
  g_title_len = static_cast<sig_atomic_t>(kPush.size() + set_title.size());
}

void note_drawn_color(std::string_view sgr) {
  const int slot = 1 - g_color_slot;
  if (sgr.size() > sizeof g_color[slot]) return;
  std::memcpy(g_color[slot], sgr.data(), sgr.size());
  g_color_len[slot] = static_cast<sig_atomic_t>(sgr.size());
  g_color_slot = slot;
}

void note_answer_due(int fd) { g_answer_fd = fd; }

void note_prompt_shown(bool shown) { g_prompt_shown = shown ? 1 : 0; }

bool take_screen_change() {
  if (g_screen_changed == 0) return false;
  g_screen_changed = 0;
  return true;
}

bool screen_change_pending() { return g_screen_changed != 0; }

void set_exit_hook(void (*hook)()) { g_exit_hook = hook; }

}  // namespace kova::platform::posix
