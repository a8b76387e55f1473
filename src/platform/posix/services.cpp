// The small POSIX services: process, diagnostics, clock, links, devices.
#include "platform/posix/services.h"

#include <fcntl.h>
#include <limits.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/posix/file_times.h"

namespace kova::platform::posix {

std::optional<std::string> PosixProcess::get_env(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  if (v == nullptr) return std::nullopt;
  return std::string(v);
}

void PosixProcess::write_stdout(std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Nobody reads any more (SIGPIPE was ignored by whoever started us):
      // end now, as the signal would have, rather than list on for nobody.
      if (errno == EPIPE) _exit(1);
      return;  // a full disk: nothing more can be shown
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
}

bool PosixProcess::stdout_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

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
  const int saved = errno;
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) {
    ssize_t ignored = ::write(fd, text.data(), text.size());
    (void)ignored;
    ::close(fd);
  }
  errno = saved;
}

uint32_t PosixDiagnostics::last_error() { return static_cast<uint32_t>(errno); }
void PosixDiagnostics::set_last_error(uint32_t code) { errno = static_cast<int>(code); }

std::string PosixDiagnostics::error_text(uint32_t code) {
  if (code == 0) return {};
  char buf[256];
  // The GNU form returns the text, which may not be buf.
  const char* s = strerror_r(static_cast<int>(code), buf, sizeof buf);
  return std::string(s != nullptr ? s : "") + "\n";
}

std::optional<CalendarTime> PosixClock::to_local(uint64_t file_time) {
  // Windows converts no file time of 2^63 ticks or more.
  if (file_time >= 0x8000000000000000ULL) return std::nullopt;
  const int64_t ticks = static_cast<int64_t>(file_time) - kEpochTicks;
  int64_t secs = ticks / 10000000LL;
  if (ticks < 0 && ticks % 10000000LL != 0) --secs;
  const time_t t = static_cast<time_t>(secs);
  struct tm tmv;
  if (localtime_r(&t, &tmv) == nullptr) return std::nullopt;
  CalendarTime c;
  c.year = tmv.tm_year + 1900;
  c.month = tmv.tm_mon + 1;
  c.day = tmv.tm_mday;
  c.hour = tmv.tm_hour;
  c.minute = tmv.tm_min;
  c.second = tmv.tm_sec;
  if (c.year < 1601 || c.year > 30827) return std::nullopt;  // outside what a FILETIME can show
  return c;
}

FinalPathStatus PosixLinks::final_path(const std::string& path, std::string& out) {
  char buf[PATH_MAX];
  if (realpath(path.c_str(), buf) == nullptr) return FinalPathStatus::kOpenFailed;
  out = buf;
  return FinalPathStatus::kOk;
}

ShortcutTarget PosixLinks::read_shortcut(const std::string&) {
  ShortcutTarget t;
  t.result = static_cast<int32_t>(0x80004001u);  // E_NOTIMPL: no shell-link object here
  return t;
}

int32_t PosixDevices::get_configuration(char, std::vector<uint8_t>&) {
  return -50;  // ERROR_NOT_SUPPORTED: there are no drive letters to probe
}

}  // namespace kova::platform::posix
