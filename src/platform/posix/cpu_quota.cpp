/*
 * Takes the smaller of two limits: the CPUs in the affinity mask and the tightest quota on the way
 * from the process's cgroup to the root. The quota side reads the cgroup path from /proc, then a
 * cpu.max text per level, and the parsers work on text alone. Whatever cannot be read or parsed
 * sets no limit.
 */
#include "platform/posix/cpu_quota.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace kova::platform::posix {

namespace {

// A small file of /proc or /sys whole; empty when it cannot be read.
std::string read_small_file(const std::string& path) {
  std::string text;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return text;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0 || text.size() > 65536) break;
    text.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return text;
}

std::optional<unsigned long long> parse_number(std::string_view s) {
  // Nineteen digits at most, so the value always fits in 64 bits.
  if (s.empty() || s.size() > 19) return std::nullopt;
  unsigned long long n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  return n;
}

unsigned affinity_cpus() {
  // A mask large enough for any machine this runs on; CPU_COUNT_S counts it.
  constexpr size_t kCpus = 8192;
  std::vector<unsigned char> mask(CPU_ALLOC_SIZE(kCpus));
  auto* set = reinterpret_cast<cpu_set_t*>(mask.data());
  if (sched_getaffinity(0, mask.size(), set) == 0) {
    const int n = CPU_COUNT_S(mask.size(), set);
    if (n > 0) return static_cast<unsigned>(n);
  }
  // Without a mask the hardware count stands in, and its 0 for unknown becomes 1.
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : n;
}

}  // namespace

std::optional<unsigned> cpus_of_cpu_max(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  const size_t space = text.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const std::string_view quota_text = text.substr(0, space);
  const auto period = parse_number(text.substr(space + 1));
  if (quota_text == "max" || !period || *period == 0) return std::nullopt;
  const auto quota = parse_number(quota_text);
  if (!quota) return std::nullopt;
  // Rounded up: "150000 100000" gives (150000 + 99999) / 100000 = 2.
  const unsigned long long cpus = (*quota + *period - 1) / *period;
  if (cpus == 0) return 1u;
  return cpus > 65535 ? 65535u : static_cast<unsigned>(cpus);
}

// The result points into text, which must outlive it; "0::/a/b" gives "/a/b".
std::string_view unified_cgroup_path(std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    if (line.substr(0, 3) == "0::") return line.substr(3);
    at = end + 1;
  }
  return {};
}

unsigned usable_cpus() {
  unsigned n = affinity_cpus();
  // A quota anywhere on the way up to the root limits the process.
  const std::string self = read_small_file("/proc/self/cgroup");
  std::string path(unified_cgroup_path(self));
  // A path with "/.." could lead out of /sys/fs/cgroup, so the affinity count stands alone.
  if (path.empty() || path[0] != '/' || path.find("/..") != std::string::npos) return n;
  for (;;) {
    // A level without a cpu.max reads as empty text, gives nullopt and leaves n alone.
    if (const auto quota = cpus_of_cpu_max(read_small_file("/sys/fs/cgroup" + path + "/cpu.max"))) {
      if (*quota < n) n = *quota;
    }
    if (path == "/") break;
    const size_t cut = path.rfind('/');
    // "/a/b" becomes "/a", then "/": keeping that last slash lets the root be read before the loop
    // ends.
    path.resize(cut == 0 ? 1 : cut);
  }
  return n;
}

}  // namespace kova::platform::posix
