// The kernel's table of mounts (/proc/self/mountinfo), read in its order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kova::platform::posix {

struct MountEntry {
  std::string mount_point;
  std::string fs_type;
  std::string source;  // the device, or server:/export, //server/share ...
  unsigned major_no = 0;
  unsigned minor_no = 0;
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
  // Empty when the table cannot be read.
  const std::vector<MountEntry>& current();

 private:
  int fd_ = -1;
  std::vector<MountEntry> table_;
};

// The table writes space, tab, newline and backslash as \ooo.
std::string decode_octal(std::string_view s);

// Whether mount point m holds path p (both absolute).
bool holds(std::string_view m, std::string_view p);

// The mount at exactly this point that is seen there (the last one
// mounted on it), or null.
const MountEntry* mount_at(const std::vector<MountEntry>& table, std::string_view point);
// The deepest mount whose point holds path, or null.
const MountEntry* mount_holding(const std::vector<MountEntry>& table, std::string_view path);

// File systems on another machine: the summary's remote drives.
bool is_network_fs(std::string_view fs_type);
// File systems in memory: the RAM disks.
bool is_ram_fs(std::string_view fs_type);
// File systems whose statvfs may wait for somebody else (a server, a FUSE
// daemon, an automounter): asked with a time limit.
bool may_block(std::string_view fs_type);

}  // namespace kova::platform::posix
