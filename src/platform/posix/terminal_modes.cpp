#include "platform/posix/terminal_modes.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace kova::platform::posix {

namespace {

// Read by the signal handlers: plain data, set before they are installed.
termios g_saved{};
termios g_keys{};
int g_fd = -1;
volatile sig_atomic_t g_active = 0;
volatile sig_atomic_t g_title_pushed = 0;

constexpr char kResetColours[] = "\x1b[0m";
constexpr char kPopTitle[] = "\x1b[23;0t";

// Puts the terminal back and lets the signal's default action end the
// process; only async-signal-safe calls.
extern "C" void on_ending_signal(int sig) {
  const int saved_errno = errno;
  write_reset_sequences();
  if (g_active != 0) tcsetattr(g_fd, TCSANOW, &g_saved);
  signal(sig, SIG_DFL);
  raise(sig);
  errno = saved_errno;
}

// After a stop (^Z) the shell has put its own modes back.
extern "C" void on_continue(int) {
  const int saved_errno = errno;
  if (g_active != 0) tcsetattr(g_fd, TCSANOW, &g_keys);
  errno = saved_errno;
}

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
        // takes more (poll is async-signal-safe).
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

void write_reset_sequences() {
  write_all(kResetColours, sizeof kResetColours - 1);
  if (g_title_pushed != 0) write_all(kPopTitle, sizeof kPopTitle - 1);
}

bool enter_key_mode(int fd) {
  if (g_active != 0) return true;
  // The colours and the title need the handlers even without key input.
  install(SIGINT, on_ending_signal);
  install(SIGTERM, on_ending_signal);
  install(SIGHUP, on_ending_signal);
  install(SIGQUIT, on_ending_signal);  // Ctrl-\ at the prompt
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
  install(SIGCONT, on_continue);
  g_active = 1;
  if (tcsetattr(fd, TCSANOW, &g_keys) != 0) {
    g_active = 0;
    return false;
  }
  return true;
}

void leave_key_mode() {
  if (g_active == 0) return;
  tcsetattr(g_fd, TCSANOW, &g_saved);
  g_active = 0;
}

void note_title_pushed() { g_title_pushed = 1; }

}  // namespace kova::platform::posix
