// Volumes on POSIX: the mount that holds a path (from the kernel's mount
// table), its statistics, and its label where udev publishes one. The
// drives are the mounted file systems, each device once, and the optical
// and removable drives that hold no medium.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"

#include "platform/posix/block_devices.h"
#include "platform/posix/bounded_statvfs.h"
#include "platform/posix/mount_table.h"
#include "platform/posix/mounted_drives.h"

namespace kova::platform::posix {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// udev names its label links with \xHH for bytes that are unsafe in a path.
std::string decode_hex_escapes(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const int hi = i + 3 < s.size() ? hex_value(s[i + 2]) : -1;
    const int lo = i + 3 < s.size() ? hex_value(s[i + 3]) : -1;
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x' && hi >= 0 && lo >= 0) {
      out += static_cast<char>(hi * 16 + lo);
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string resolved(const std::string& path) {
  char buf[PATH_MAX];
  if (realpath(path.c_str(), buf) != nullptr) return buf;
  return path;
}

// The mount of a path: a mount point is taken as it stands (resolving it
// would touch the mounted file system, which may not answer); any other
// path is resolved first.
const MountEntry* find_mount(const std::vector<MountEntry>& table, const std::string& path) {
  if (const MountEntry* exact = mount_at(table, path)) return exact;
  return mount_holding(table, resolved(path));
}

// The labels udev publishes, read once a run: a summary asks for the
// label of every drive.
struct LabelLink {
  unsigned major_no = 0;
  unsigned minor_no = 0;
  std::string device;  // the resolved target
  std::string label;
};

std::vector<LabelLink> read_label_links() {
  const std::string dir = "/dev/disk/by-label";
  std::vector<LabelLink> links;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return links;
  while (dirent* ent = readdir(d)) {
    const std::string name = ent->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    if (stat((dir + "/" + name).c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) continue;
    links.push_back(
        LabelLink{major(st.st_rdev), minor(st.st_rdev), resolved(dir + "/" + name), decode_hex_escapes(name)});
  }
  closedir(d);
  return links;
}

std::string label_of(const std::vector<LabelLink>& links, const MountEntry& m) {
  const std::string device = m.source.compare(0, 5, "/dev/") == 0 ? resolved(m.source) : std::string();
  for (const LabelLink& link : links) {
    const bool same_number = link.major_no == m.major_no && link.minor_no == m.minor_no;
    if (same_number || (!device.empty() && link.device == device)) return link.label;
  }
  return {};
}

// A block device is a drive, not a folder on a volume: asked about
// directly it has no volume (its medium, if any, is its mount point).
bool is_block_device(const std::string& path) {
  if (path.compare(0, 5, "/dev/") != 0) return false;
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISBLK(st.st_mode);
}

uint32_t mount_type(const MountEntry& m) {
  if (is_network_fs(m.fs_type)) return kDriveRemote;
  if (is_ram_fs(m.fs_type)) return kDriveRamdisk;
  if (m.source.compare(0, 5, "/dev/") == 0) {
    const BlockDevice dev = block_device(resolved(m.source).substr(5));
    if (dev.optical) return kDriveCdrom;
    if (dev.removable) return kDriveRemovable;
  }
  return kDriveFixed;
}

class PosixVolumes final : public Volumes {
 public:
  // How long the drive list's answers stand for the drives' own questions:
  // the length of one summary, not long enough to go stale.
  static constexpr int64_t kListedAnswersMs = 5000;

  Result<VolumeInformation> volume_information(const std::string& root) override;
  Result<uint64_t> cluster_size(const std::string& root) override;
  Result<DiskSpace> disk_space(const std::string& path) override;
  Result<std::vector<Drive>> drives() override;
  uint32_t drive_type(const std::string& root) override;
  Result<std::string> universal_name(const std::string& root) override;

 private:
  // statvfs of path, within the time limit where the file system may
  // block; a mount that once let the limit pass is not asked again in this
  // run (its helper thread may still be blocked in it).
  Result<struct ::statvfs> stats_of(const std::string& path);
  bool given_up(const std::string& path) const;
  // The three questions of a volume query name one path, and each would
  // otherwise cost a statvfs of its own: the answer for the last path is
  // kept for a moment, long enough for one query and too short to go stale.
  std::string last_path_;
  struct ::statvfs last_stats_ {};
  struct timespec last_time_ {};
  // The answers the drive list was made from: the summary then asks each
  // drive again for its figures, a second round trip on a network mount.
  std::map<std::string, struct ::statvfs> listed_;
  struct timespec listed_time_ {};
  std::vector<std::string> unanswered_;
  MountTable mounts_;
  bool labels_read_ = false;
  std::vector<LabelLink> labels_;
};

}  // namespace

bool PosixVolumes::given_up(const std::string& path) const {
  for (const std::string& m : unanswered_) {
    if (holds(m, path)) return true;
  }
  return false;
}

Result<struct ::statvfs> PosixVolumes::stats_of(const std::string& path) {
  if (path.empty()) return Error{ENOENT};
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  const int64_t age_ms = (static_cast<int64_t>(now.tv_sec) - last_time_.tv_sec) * 1000 +
                         (static_cast<int64_t>(now.tv_nsec) - last_time_.tv_nsec) / 1000000;
  if (path == last_path_ && age_ms >= 0 && age_ms < 100) return last_stats_;
  if (const auto it = listed_.find(path); it != listed_.end()) {
    const int64_t listed_ms = (static_cast<int64_t>(now.tv_sec) - listed_time_.tv_sec) * 1000 +
                              (static_cast<int64_t>(now.tv_nsec) - listed_time_.tv_nsec) / 1000000;
    if (listed_ms >= 0 && listed_ms < kListedAnswersMs) {
      last_path_ = path;
      last_stats_ = it->second;
      last_time_ = now;
      return it->second;
    }
    listed_.clear();
  }
  if (given_up(path)) return Error{ETIMEDOUT};
  if (is_block_device(path)) return Error{ENOMEDIUM};
  // Looked up by the path as given: resolving it could block as well.
  const MountEntry* m = mount_holding(mounts_.current(), path);
  const bool guarded = m == nullptr || may_block(m->fs_type);
  const StatvfsAnswer a = guarded ? bounded_statvfs(path) : direct_statvfs(path);
  if (!a.answered) {
    unanswered_.push_back(m != nullptr ? m->mount_point : path);
    return Error{ETIMEDOUT};
  }
  if (a.error != 0) return Error{static_cast<uint32_t>(a.error)};
  last_path_ = path;
  last_stats_ = a.stats;
  last_time_ = now;
  return a.stats;
}

Result<VolumeInformation> PosixVolumes::volume_information(const std::string& root) {
  const auto stats = stats_of(root);
  if (!stats) return Error{stats.error()};
  const MountEntry* m = find_mount(mounts_.current(), root);
  if (m == nullptr) return Error{ENOENT};
  if (!labels_read_) {
    labels_ = read_label_links();
    labels_read_ = true;
  }
  VolumeInformation info;
  info.label = label_of(labels_, *m);
  info.file_system = std::string(shown_fs_name(m->fs_type));
  return info;
}

Result<uint64_t> PosixVolumes::cluster_size(const std::string& root) {
  const auto stats = stats_of(root);
  if (!stats) return Error{stats.error()};
  return static_cast<uint64_t>(static_cast<uint32_t>(stats->f_frsize));
}

Result<DiskSpace> PosixVolumes::disk_space(const std::string& path) {
  const auto stats = stats_of(path);
  if (!stats) return Error{stats.error()};
  // Free is what a user may still write, as df's available: the blocks
  // kept back for root are not free to anybody else, and the Windows
  // build gives the caller's figure too.
  return DiskSpace{static_cast<uint64_t>(stats->f_blocks) * stats->f_frsize,
                   static_cast<uint64_t>(stats->f_bavail) * stats->f_frsize};
}

Result<std::vector<Drive>> PosixVolumes::drives() {
  const std::vector<MountEntry>& table = mounts_.current();
  if (table.empty()) return Error{static_cast<uint32_t>(mounts_.error() != 0 ? mounts_.error() : ENODATA)};
  // The mounts that may block are asked all at once: dead ones cost the
  // time limit once. The others answer at once on this thread.
  listed_.clear();
  MountedDrives mounted = mounted_drives(table, [this, &table](const std::vector<std::string>& paths) {
    std::vector<StatvfsAnswer> answers(paths.size());
    std::vector<std::string> guarded;
    std::vector<size_t> guarded_at;
    for (size_t i = 0; i < paths.size(); ++i) {
      const MountEntry* m = mount_at(table, paths[i]);
      if (m == nullptr || may_block(m->fs_type)) {
        guarded.push_back(paths[i]);
        guarded_at.push_back(i);
      } else {
        answers[i] = direct_statvfs(paths[i]);
      }
    }
    const std::vector<StatvfsAnswer> bounded = statvfs_all(guarded);
    for (size_t k = 0; k < bounded.size(); ++k) answers[guarded_at[k]] = bounded[k];
    for (size_t i = 0; i < paths.size(); ++i) {
      if (answers[i].answered && answers[i].error == 0) listed_[paths[i]] = answers[i].stats;
    }
    return answers;
  });
  clock_gettime(CLOCK_MONOTONIC_COARSE, &listed_time_);
  for (std::string& m : mounted.unanswered) unanswered_.push_back(std::move(m));
  std::vector<Drive> list;
  for (const std::string& point : mounted.points) list.push_back(Drive{point, point});
  for (const BlockDevice& dev : drives_without_medium(table)) {
    const std::string path = "/dev/" + dev.name;
    list.push_back(Drive{path, path});
  }
  return list;
}

uint32_t PosixVolumes::drive_type(const std::string& root) {
  if (const MountEntry* m = mount_at(mounts_.current(), root)) return mount_type(*m);
  if (root.compare(0, 5, "/dev/") == 0 && is_block_device(root)) {
    const BlockDevice dev = block_device(resolved(root).substr(5));
    if (dev.optical) return kDriveCdrom;
    return dev.removable ? kDriveRemovable : kDriveFixed;
  }
  return kDriveNoRootDir;
}

Result<std::string> PosixVolumes::universal_name(const std::string& root) {
  const MountEntry* m = mount_at(mounts_.current(), root);
  if (m == nullptr || !is_network_fs(m->fs_type)) return Error{ENOTSUP};
  return m->source;
}

}  // namespace kova::platform::posix

namespace kova::platform::backend {

std::unique_ptr<Volumes> make_volumes() { return std::make_unique<posix::PosixVolumes>(); }

}  // namespace kova::platform::backend
