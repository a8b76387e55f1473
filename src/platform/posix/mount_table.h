// The kernel's table of mounts (/proc/self/mountinfo), read in its order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kova::platform::posix {

struct MountEntry {
  unsigned id = 0;
  unsigned parent_id = 0;  // the mount this one is attached to
  std::string mount_point;
  std::string fs_type;
  std::string source;  // the device, or server:/export, //server/share ...
  unsigned major_no = 0;
  unsigned minor_no = 0;
  // Another mount on the same point or on a folder above it covers this
  // one: nothing can reach it by its path, so it is no drive and holds no
  // path (as df leaves it out).
  bool hidden = false;
};

// Parses the text of a mountinfo file; lines it cannot read are skipped.
std::vector<MountEntry> parse_mount_table(std::string_view text);

// The table of this process, read again only when the kernel reports that
// it changed (the file polls as changed after a mount or an unmount); a
// report asks about it several times per drive.
class MountTable {
 public:
  MountTable() = default;
  ~MountTable();
  MountTable(const MountTable&) = delete;
  MountTable& operator=(const MountTable&) = delete;
  // Empty when the table cannot be read; error() then says why.
  const std::vector<MountEntry>& current();
  int error() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
  std::vector<MountEntry> table_;
};

// The table writes space, tab, newline and backslash as \ooo.
std::string decode_octal(std::string_view s);

// Whether mount point m holds path p (both absolute).
bool holds(std::string_view m, std::string_view p);

// The mount seen at exactly this point, or null (hidden mounts are not
// seen).
const MountEntry* mount_at(const std::vector<MountEntry>& table, std::string_view point);
// The deepest mount seen whose point holds path, or null.
const MountEntry* mount_holding(const std::vector<MountEntry>& table, std::string_view path);

// File systems on another machine: the summary's remote drives.
bool is_network_fs(std::string_view fs_type);
// File systems in memory: the RAM disks.
bool is_ram_fs(std::string_view fs_type);
// Kernel interfaces mounted as file systems (proc, sysfs, cgroup ...):
// they hold no blocks, so the drive summary leaves them out unasked.
bool is_pseudo_fs(std::string_view fs_type);
// The name a user knows a file system by: a FUSE mount's subtype
// ("fuse.sshfs" is "sshfs"), else the type as the table gives it.
std::string_view shown_fs_name(std::string_view fs_type);
// File systems whose statvfs may wait for somebody else (a server, a FUSE
// daemon, an automounter): asked with a time limit.
bool may_block(std::string_view fs_type);

}  // namespace kova::platform::posix
