/*
 * Describes block devices from sysfs text attributes and picks out the empty drives.
 * drives_without_medium walks the device folder, drops partitions and non-removable disks with
 * cheap checks, then has block_device read the rest and keeps those with zero sectors and no match
 * in the caller's mount table. Both rely on read_attribute, which gives an empty string for an
 * unreadable file as for an empty one.
 */
#include "platform/posix/block_devices.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace kova::platform::posix {

namespace {

const std::string kSysBlock = "/sys/class/block/";

// The first line of a small sysfs file; empty when it cannot be read.
std::string read_attribute(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char buf[64];
  ssize_t n;
  do {
    n = ::read(fd, buf, sizeof buf);
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  if (n <= 0) return {};
  std::string s(buf, static_cast<size_t>(n));
  const size_t end = s.find('\n');
  if (end != std::string::npos) s.resize(end);
  return s;
}

// Keeps the name a single entry directly under kSysBlock; dots or a slash would lead the joined
// path elsewhere.
bool safe_name(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find('/') == std::string::npos;
}

}  // namespace

BlockDevice block_device(const std::string& name) {
  BlockDevice dev;
  dev.name = name;
  if (!safe_name(name)) return dev;
  const std::string dir = kSysBlock + name;
  const std::string devno = read_attribute(dir + "/dev");
  const size_t colon = devno.find(':');
  if (colon == std::string::npos) return dev;
  dev.exists = true;
  // For "8:17" strtoul stops at the colon and gives 8; the next call starts past the colon and
  // gives 17.
  dev.major_no = static_cast<unsigned>(std::strtoul(devno.c_str(), nullptr, 10));
  dev.minor_no = static_cast<unsigned>(std::strtoul(devno.c_str() + colon + 1, nullptr, 10));
  dev.sectors = std::strtoull(read_attribute(dir + "/size").c_str(), nullptr, 10);
  // A partition's removable flag is its disk's, one folder up.
  const bool partition = ::access((dir + "/partition").c_str(), F_OK) == 0;
  // The entries of kSysBlock are symbolic links, so ".." climbs from the partition's real folder
  // to its disk's, not back to kSysBlock.
  dev.removable = read_attribute(dir + (partition ? "/../removable" : "/removable")) == "1";
  dev.optical = name.compare(0, 2, "sr") == 0;
  return dev;
}

std::vector<BlockDevice> drives_without_medium(const std::vector<MountEntry>& table) {
  std::vector<BlockDevice> found;
  DIR* d = ::opendir(kSysBlock.c_str());
  if (d == nullptr) return found;
  while (dirent* ent = ::readdir(d)) {
    const std::string name = ent->d_name;
    if (!safe_name(name)) continue;
    const bool optical = name.compare(0, 2, "sr") == 0;
    // Only whole drives: a partition is never a drive of its own.
    if (::access((kSysBlock + name + "/partition").c_str(), F_OK) == 0) continue;
    if (!optical && read_attribute(kSysBlock + name + "/removable") != "1") continue;
    BlockDevice dev = block_device(name);
    if (!dev.exists || dev.sectors != 0) continue;
    const bool mounted = std::any_of(table.begin(), table.end(), [&dev](const MountEntry& m) {
      return (m.major_no == dev.major_no && m.minor_no == dev.minor_no) || m.source == "/dev/" + dev.name;
    });
    if (!mounted) found.push_back(std::move(dev));
  }
  ::closedir(d);
  // readdir promises no order; this one compares text, so sr10 comes before sr2.
  std::sort(found.begin(), found.end(), [](const BlockDevice& a, const BlockDevice& b) { return a.name < b.name; });
  return found;
}

}  // namespace kova::platform::posix
