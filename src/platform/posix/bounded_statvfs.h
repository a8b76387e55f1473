// statvfs with a time limit. A file system whose server is gone (NFS, a
// FUSE daemon that stopped answering) can block statvfs forever; each call
// runs on a helper thread that is abandoned when the limit passes, so the
// caller never waits longer than that.
#pragma once

#include <sys/statvfs.h>

#include <chrono>
#include <string>
#include <vector>

namespace kova::platform::posix {

inline constexpr std::chrono::milliseconds kStatvfsLimit{2000};

struct StatvfsAnswer {
  bool answered = false;  // false: still blocked when the limit passed
  int error = 0;          // errno when the call failed, else 0
  struct ::statvfs stats {};
};

// Asks for every path at once and waits for all of them together, at most
// limit in all.
std::vector<StatvfsAnswer> statvfs_all(const std::vector<std::string>& paths,
                                       std::chrono::milliseconds limit = kStatvfsLimit);

StatvfsAnswer bounded_statvfs(const std::string& path, std::chrono::milliseconds limit = kStatvfsLimit);

// On this thread, for file systems that answer by themselves.
StatvfsAnswer direct_statvfs(const std::string& path);

}  // namespace kova::platform::posix
