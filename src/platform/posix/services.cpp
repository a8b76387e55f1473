// The small POSIX services: process, diagnostics, clock.
#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/posix/cpu_quota.h"
#include "platform/posix/file_times.h"

namespace kova::platform::posix {

namespace {

class PosixProcess final : public Process {
 public:
  std::optional<std::string> get_env(const std::string& name) override;
  Status write_stdout(std::string_view bytes) override;
  void write_stderr(std::string_view bytes) override;
  bool stdout_is_terminal() override;
  bool stderr_is_terminal() override;
  std::string user_config_dir() override;
  unsigned usable_cpus() override { return posix::usable_cpus(); }
};

class PosixDiagnostics final : public Diagnostics {
 public:
  void debug_output(std::string_view text) override;
  std::string error_text(uint32_t code) override;
};

class PosixClock final : public Clock {
 public:
  Result<CalendarTime> to_local(uint64_t file_time) override;
};

std::optional<std::string> PosixProcess::get_env(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  if (v == nullptr) return std::nullopt;
  return std::string(v);
}

Status PosixProcess::write_stdout(std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // A non-blocking pipe or terminal that has not caught up yet.
        pollfd pfd{STDOUT_FILENO, POLLOUT, 0};
        while (::poll(&pfd, 1, -1) < 0 && errno == EINTR) {
        }
        continue;
      }
      // Nobody reads any more (SIGPIPE was ignored by whoever started us):
      // end now, as the signal would have, rather than list on for nobody.
      if (errno == EPIPE) _exit(1);
      return Error{static_cast<uint32_t>(errno)};
    }
    if (n == 0) return Error{EIO};
    p += n;
    left -= static_cast<size_t>(n);
  }
  return ok_status();
}

void PosixProcess::write_stderr(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

bool PosixProcess::stdout_is_terminal() { return isatty(STDOUT_FILENO) == 1; }
bool PosixProcess::stderr_is_terminal() { return isatty(STDERR_FILENO) == 1; }

std::string PosixProcess::user_config_dir() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/kova";
  const char* home = std::getenv("HOME");
  // A relative home would put the folder, made on the first run, below
  // whatever directory the program happens to run in.
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/kova";
  return {};
}

void PosixDiagnostics::debug_output(std::string_view text) {
  // Nobody listens by default; KOVA_TRACE names a file that collects it.
  const char* path = std::getenv("KOVA_TRACE");
  if (path == nullptr || path[0] == '\0') return;
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) {
    ssize_t ignored = ::write(fd, text.data(), text.size());
    (void)ignored;
    ::close(fd);
  }
}

std::string PosixDiagnostics::error_text(uint32_t code) {
  if (code == 0) return {};
  char buf[256];
  // The GNU form returns the text, which may not be buf.
  const char* s = strerror_r(static_cast<int>(code), buf, sizeof buf);
  return std::string(s != nullptr ? s : "") + "\n";
}

Result<CalendarTime> PosixClock::to_local(uint64_t file_time) {
  // Windows converts no file time of 2^63 ticks or more.
  if (file_time >= 0x8000000000000000ULL) return Error{EINVAL};
  const int64_t ticks = static_cast<int64_t>(file_time) - kEpochTicks;
  int64_t secs = ticks / 10000000LL;
  if (ticks < 0 && ticks % 10000000LL != 0) --secs;
  const time_t t = static_cast<time_t>(secs);
  struct tm tmv;
  if (localtime_r(&t, &tmv) == nullptr) return Error{EOVERFLOW};
  CalendarTime c;
  c.year = tmv.tm_year + 1900;
  c.month = tmv.tm_mon + 1;
  c.day = tmv.tm_mday;
  c.hour = tmv.tm_hour;
  c.minute = tmv.tm_min;
  c.second = tmv.tm_sec;
  // The first file time west of Greenwich falls in 1600: it shows as the
  // first day a file time holds, as on Windows. The last one (30828, the
  // clamp of every later time) shows as itself.
  if (c.year < 1601) return CalendarTime{1601, 1, 1, 0, 0, 0};
  return c;
}

}  // namespace

}  // namespace kova::platform::posix

namespace kova::platform::backend {

// A closed standard input or error would be the number the next open
// takes: a configuration file read as the keyboard, messages written into
// a file being made. /dev/null takes their place; a closed standard output
// stays closed, which the console reports.
std::unique_ptr<Process> make_process() {
  for (const int fd : {STDIN_FILENO, STDERR_FILENO}) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null_fd = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null_fd >= 0 && null_fd != fd) {
      dup2(null_fd, fd);
      ::close(null_fd);
    }
  }
  return std::make_unique<posix::PosixProcess>();
}
std::unique_ptr<Diagnostics> make_diagnostics() { return std::make_unique<posix::PosixDiagnostics>(); }
std::unique_ptr<Clock> make_clock() { return std::make_unique<posix::PosixClock>(); }

}  // namespace kova::platform::backend
