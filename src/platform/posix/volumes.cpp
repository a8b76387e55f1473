// Volumes on POSIX: the mount that holds a path (from the kernel's mount
// table), its statistics, and its label where udev publishes one.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/backend.h"

namespace kova::platform::posix {

namespace {

struct MountEntry {
  std::string mount_point;
  std::string fs_type;
  std::string source;  // the device, for file systems whose number is not the disk's
  unsigned major_no = 0;
  unsigned minor_no = 0;
};

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool octal_digit(char c, char top) { return c >= '0' && c <= top; }

// The mount table writes space, tab, newline and backslash as \ooo.
std::string decode_octal(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() &&
        octal_digit(s[i + 1], '3') && octal_digit(s[i + 2], '7') && octal_digit(s[i + 3], '7')) {
      out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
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

// Whether mount point m holds path p (both absolute).
bool holds(const std::string& m, const std::string& p) {
  if (m == "/") return true;
  if (p.compare(0, m.size(), m) != 0) return false;
  return p.size() == m.size() || p[m.size()] == '/';
}

std::string resolved(const std::string& path) {
  char buf[PATH_MAX];
  if (realpath(path.c_str(), buf) != nullptr) return buf;
  return path;
}

// The deepest mount whose point holds the path; false when none does.
bool find_mount(const std::string& path, MountEntry& best) {
  std::ifstream in("/proc/self/mountinfo");
  if (!in) return false;
  const std::string target = resolved(path);
  bool found = false;
  std::string line;
  while (std::getline(in, line)) {
    // id parent major:minor root mount-point options [optional...] - type source super
    std::istringstream fields(line);
    std::string id, parent, devno, root, point;
    if (!(fields >> id >> parent >> devno >> root >> point)) continue;
    std::string word;
    while (fields >> word && word != "-") {
    }
    std::string type, source;
    if (!(fields >> type)) continue;
    fields >> source;
    MountEntry e;
    e.source = decode_octal(source);
    e.mount_point = decode_octal(point);
    e.fs_type = decode_octal(type);
    const size_t colon = devno.find(':');
    if (colon == std::string::npos) continue;
    e.major_no = static_cast<unsigned>(std::strtoul(devno.c_str(), nullptr, 10));
    e.minor_no = static_cast<unsigned>(std::strtoul(devno.c_str() + colon + 1, nullptr, 10));
    if (!holds(e.mount_point, target)) continue;
    // Later lines of the same point are mounted over the earlier ones.
    if (!found || e.mount_point.size() >= best.mount_point.size()) {
      best = e;
      found = true;
    }
  }
  return found;
}

std::string label_of(const MountEntry& m) {
  const std::string dir = "/dev/disk/by-label";
  const std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(dir.c_str()), closedir);
  if (!d) return {};
  std::string label;
  const std::string device = m.source.compare(0, 5, "/dev/") == 0 ? resolved(m.source) : std::string();
  while (dirent* ent = readdir(d.get())) {
    const std::string name = ent->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    if (stat((dir + "/" + name).c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) continue;
    const bool same_number = major(st.st_rdev) == m.major_no && minor(st.st_rdev) == m.minor_no;
    if (same_number || (!device.empty() && resolved(dir + "/" + name) == device)) {
      label = decode_hex_escapes(name);
      break;
    }
  }
  return label;
}

Error last_errno() { return Error{static_cast<uint32_t>(errno)}; }

class PosixVolumes final : public Volumes {
 public:
  Result<VolumeInformation> volume_information(const std::string& root) override {
    struct statvfs sv;
    if (root.empty()) return Error{ENOENT};
    if (statvfs(root.c_str(), &sv) != 0) return last_errno();
    MountEntry m;
    if (!find_mount(root, m)) return Error{ENOENT};
    VolumeInformation info;
    info.file_system = m.fs_type;
    info.label = label_of(m);
    return info;
  }

  Result<uint64_t> cluster_size(const std::string& root) override {
    struct statvfs sv;
    if (root.empty()) return Error{ENOENT};
    if (statvfs(root.c_str(), &sv) != 0) return last_errno();
    return uint64_t{static_cast<uint32_t>(sv.f_frsize)};
  }

  Result<DiskSpace> disk_space(const std::string& path) override {
    struct statvfs sv;
    if (path.empty()) return Error{ENOENT};
    if (statvfs(path.c_str(), &sv) != 0) return last_errno();
    DiskSpace space;
    space.total = static_cast<uint64_t>(sv.f_blocks) * sv.f_frsize;
    space.free_bytes = static_cast<uint64_t>(sv.f_bfree) * sv.f_frsize;
    return space;
  }

  uint32_t logical_drives() override { return 0; }
  uint32_t drive_type(const std::string&) override { return kDriveNoRootDir; }
  Result<std::string> universal_name(const std::string&) override { return Error{ENOTSUP}; }
};

}  // namespace

}  // namespace kova::platform::posix

namespace kova::platform::backend {

std::unique_ptr<Volumes> make_volumes() { return std::make_unique<posix::PosixVolumes>(); }

}  // namespace kova::platform::backend
