// The pseudo-terminal side of the console contract. The child makes the
// pty its controlling terminal and standard streams, as a shell in a
// terminal window would start the program, runs the body on the backend's
// console and ends its output with an application program command that
// carries the body's report; the parent feeds every byte to the terminal
// model, answers its questions, and stops the child once the report came.
#ifndef _WIN32

#include "contract/pty_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "contract/vt_screen.h"
#include "platform/platform.h"

namespace kova::contract {

namespace {

constexpr int kChildLimitMs = 10000;  // generous: the suites run in parallel under load

long long now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool write_all(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

[[noreturn]] void run_child(int slave, const std::function<std::string(platform::Console&)>& body) {
  if (setsid() < 0 || ioctl(slave, TIOCSCTTY, 0) != 0) _exit(120);
  for (int fd = 0; fd <= 2; ++fd) {
    if (dup2(slave, fd) < 0) _exit(121);
  }
  if (slave > 2) ::close(slave);
  platform::Console& con = *platform::native().console;
  const std::string report = body(con);
  con.flush();
  write_all(STDOUT_FILENO, "\x1b_" + report + "\x1b\\");
  // Stays until the parent has read everything and ends it.
  for (;;) pause();
}

}  // namespace

PtyRun run_in_pty(int cols, int rows, const std::function<std::string(platform::Console&)>& body) {
  PtyRun run;
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    run.error = "no pseudo-terminal";
    if (master >= 0) ::close(master);
    return run;
  }
  char name[128] = {};
  const int slave = ptsname_r(master, name, sizeof name) == 0 ? ::open(name, O_RDWR | O_NOCTTY) : -1;
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(cols);
  ws.ws_row = static_cast<unsigned short>(rows);
  if (slave < 0 || ioctl(slave, TIOCSWINSZ, &ws) != 0) {
    run.error = "cannot open the pseudo-terminal's slave side";
    if (slave >= 0) ::close(slave);
    ::close(master);
    return run;
  }

  const pid_t pid = fork();
  if (pid == 0) {
    ::close(master);
    run_child(slave, body);
  }
  ::close(slave);
  if (pid < 0) {
    run.error = "fork failed";
    ::close(master);
    return run;
  }

  VtScreen vt(cols, rows);
  const long long deadline = now_ms() + kChildLimitMs;
  while (vt.commands().empty()) {
    const long long left = deadline - now_ms();
    if (left <= 0) {
      run.error = "the child gave no report in time";
      break;
    }
    pollfd p{master, POLLIN, 0};
    const int r = poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) continue;
    char buf[4096];
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      run.error = "the child ended without its report";
      break;
    }
    run.bytes.append(buf, static_cast<size_t>(n));
    vt.feed(std::string_view(buf, static_cast<size_t>(n)));
    const std::string replies = vt.take_replies();
    if (!replies.empty()) write_all(master, replies);
  }
  kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ::close(master);

  run.screen = vt.screen();
  run.unknown = vt.unknown();
  if (!vt.commands().empty()) run.report = vt.commands().front();
  return run;
}

}  // namespace kova::contract

#endif  // _WIN32
