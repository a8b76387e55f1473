// statvfs with a time limit. A file system whose server is gone or stopped
// (NFS, sshfs, a FUSE daemon that stopped answering) can block statvfs for
// ever, in a wait that no signal ends: a thread of this process caught
// there would keep the process from ending at all, kill -9 included. So
// each such call runs in a child process of its own that sends the answer
// through a pipe; the caller waits at most the limit, and a child that
// never answers is left where it waits, to be reaped by the system.
#pragma once

#include <sys/statvfs.h>

#include <chrono>
#include <string>
#include <vector>

namespace kova::platform::posix {

inline constexpr std::chrono::milliseconds kStatvfsLimit{2000};

struct StatvfsAnswer {
  bool answered = false;  // false: still blocked when the limit passed
  int error = 0;          // errno when the call failed (or no helper could start), else 0
  struct ::statvfs stats {};
};

// Asks for every path at once and waits for all of them together, at most
// limit in all.
std::vector<StatvfsAnswer> statvfs_all(const std::vector<std::string>& paths,
                                       std::chrono::milliseconds limit = kStatvfsLimit);

StatvfsAnswer bounded_statvfs(const std::string& path, std::chrono::milliseconds limit = kStatvfsLimit);

// In this process, for file systems that answer by themselves.
StatvfsAnswer direct_statvfs(const std::string& path);

}  // namespace kova::platform::posix
