#include "platform/posix/bounded_statvfs.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <mutex>

namespace kova::platform::posix {

namespace {

// What a helper sends back.
struct Wire {
  int error = 0;
  struct ::statvfs stats {};
};
static_assert(sizeof(Wire) <= PIPE_BUF, "one write, never split");

struct Helper {
  pid_t pid = -1;
  int fd = -1;  // the reading end; -1 once the answer is in
  size_t got = 0;
  Wire wire;
};

// Helpers that let the limit pass: reaped when they end while the program
// still runs, else by the system once it has ended.
std::mutex abandoned_mutex;
std::vector<pid_t> abandoned;

void reap_abandoned() {
  std::lock_guard<std::mutex> lock(abandoned_mutex);
  abandoned.erase(std::remove_if(abandoned.begin(), abandoned.end(),
                                 [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; }),
                  abandoned.end());
}

void abandon(pid_t pid) {
  if (::waitpid(pid, nullptr, WNOHANG) != 0) return;
  std::lock_guard<std::mutex> lock(abandoned_mutex);
  abandoned.push_back(pid);
}

void close_from(int first, int limit) {
  if (::close_range(static_cast<unsigned>(first), ~0U, 0) == 0) return;
  for (int fd = first; fd < limit; ++fd) ::close(fd);  // kernels before 5.9
}

// In the child of a process that may run threads: system calls only, no
// allocation, no lock. It holds nothing of the program's (no standard
// output a reader waits on, no terminal), so however long it waits in the
// file system, it keeps nobody else waiting.
[[noreturn]] void answer(const char* path, int out, int fd_limit) {
  ::setsid();
  if (out != 0) ::dup2(out, 0);
  close_from(1, fd_limit);
  Wire w;
  if (::statvfs(path, &w.stats) != 0) w.error = errno;
  ssize_t n;
  do {
    n = ::write(0, &w, sizeof w);
  } while (n < 0 && errno == EINTR);
  ::_exit(0);
}

int fd_limit() {
  struct rlimit r {};
  if (::getrlimit(RLIMIT_NOFILE, &r) != 0 || r.rlim_cur == RLIM_INFINITY || r.rlim_cur > 65536) return 65536;
  return static_cast<int>(r.rlim_cur);
}

// Starts a helper for path; on failure answers at once with the error.
Helper start(const std::string& path, int limit, StatvfsAnswer& a) {
  Helper h;
  int p[2];
  if (::pipe2(p, O_CLOEXEC) != 0) {
    a.answered = true;
    a.error = errno;
    return h;
  }
  const pid_t pid = ::fork();
  if (pid == 0) answer(path.c_str(), p[1], limit);
  const int fork_error = errno;
  ::close(p[1]);
  if (pid < 0) {
    ::close(p[0]);
    a.answered = true;
    a.error = fork_error;
    return h;
  }
  h.pid = pid;
  h.fd = p[0];
  return h;
}

// Reads what a helper has sent; true once it is done (answer or end).
bool take(Helper& h, StatvfsAnswer& a) {
  auto* bytes = reinterpret_cast<char*>(&h.wire);
  const ssize_t n = ::read(h.fd, bytes + h.got, sizeof h.wire - h.got);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  if (n > 0) {
    h.got += static_cast<size_t>(n);
    if (h.got < sizeof h.wire) return false;
  }
  a.answered = true;
  if (h.got == sizeof h.wire) {
    a.error = h.wire.error;
    a.stats = h.wire.stats;
  } else {
    a.error = EIO;  // the helper died before it could say
  }
  ::close(h.fd);
  h.fd = -1;
  ::waitpid(h.pid, nullptr, 0);  // it has answered: it ends now
  return true;
}

StatvfsAnswer ask(const std::string& path) {
  StatvfsAnswer a;
  a.answered = true;
  if (::statvfs(path.c_str(), &a.stats) != 0) a.error = errno;
  return a;
}

}  // namespace

std::vector<StatvfsAnswer> statvfs_all(const std::vector<std::string>& paths, std::chrono::milliseconds limit) {
  reap_abandoned();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const int fds = fd_limit();
  std::vector<StatvfsAnswer> answers(paths.size());
  std::vector<Helper> helpers;
  helpers.reserve(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) helpers.push_back(start(paths[i], fds, answers[i]));

  std::vector<pollfd> waiting;
  std::vector<size_t> waiting_at;
  for (;;) {
    waiting.clear();
    waiting_at.clear();
    for (size_t i = 0; i < helpers.size(); ++i) {
      if (helpers[i].fd >= 0) {
        waiting.push_back(pollfd{helpers[i].fd, POLLIN, 0});
        waiting_at.push_back(i);
      }
    }
    if (waiting.empty()) break;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    const int ready = ::poll(waiting.data(), waiting.size(), static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) break;
    for (size_t k = 0; ready > 0 && k < waiting.size(); ++k) {
      if (waiting[k].revents != 0) take(helpers[waiting_at[k]], answers[waiting_at[k]]);
    }
  }
  // Whoever has not answered by now is left where it waits.
  for (Helper& h : helpers) {
    if (h.fd < 0) continue;
    ::close(h.fd);
    abandon(h.pid);
  }
  return answers;
}

StatvfsAnswer direct_statvfs(const std::string& path) { return ask(path); }

StatvfsAnswer bounded_statvfs(const std::string& path, std::chrono::milliseconds limit) {
  return statvfs_all({path}, limit)[0];
}

}  // namespace kova::platform::posix
