#include "platform/posix/mount_table.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <map>
#include <set>
#include <utility>

namespace kova::platform::posix {

namespace {

// top is '3' for the first of three digits, which keeps the value within a byte: \377 is 3*64 +
// 7*8 + 7 = 255.
bool octal_digit(char c, char top) { return c >= '0' && c <= top; }

// The next field separated by blanks; empty at the end of the line.
std::string_view next_field(std::string_view& line) {
  size_t start = 0;
  while (start < line.size() && line[start] == ' ') ++start;
  size_t end = start;
  while (end < line.size() && line[end] != ' ') ++end;
  const std::string_view field = line.substr(start, end - start);
  // Advances the caller's view, so successive calls walk the line. The blank after the field stays
  // in front and is skipped by the next call.
  line.remove_prefix(end);
  return field;
}

bool parse_number(std::string_view s, unsigned& out) {
  // Nine digits at most, so the largest value, 999999999, fits a 32-bit unsigned without an
  // overflow check. out is untouched on failure.
  if (s.empty() || s.size() > 9) return false;
  unsigned v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  out = v;
  return true;
}

// id parent major:minor root mount-point options [optional...] - type source super
bool parse_line(std::string_view line, MountEntry& e) {
  const std::string_view id = next_field(line);
  const std::string_view parent = next_field(line);
  const std::string_view devno = next_field(line);
  next_field(line);  // root of the mount within its file system
  const std::string_view point = next_field(line);
  for (std::string_view f = next_field(line); f != "-"; f = next_field(line)) {
    if (f.empty()) return false;
  }
  const std::string_view type = next_field(line);
  const std::string_view source = next_field(line);
  const size_t colon = devno.find(':');
  if (point.empty() || type.empty() || colon == std::string_view::npos) return false;
  if (!parse_number(id, e.id) || !parse_number(parent, e.parent_id)) return false;
  if (!parse_number(devno.substr(0, colon), e.major_no) || !parse_number(devno.substr(colon + 1), e.minor_no)) {
    return false;
  }
  e.mount_point = decode_octal(point);
  e.fs_type = decode_octal(type);
  e.source = decode_octal(source);
  return true;
}

// A mount is seen when the walk along its point reaches it: from the
// mount on top at "/", each folder of the path enters the mount attached
// there to the mount the walk is in (the last one, when mounts are stacked
// on one point). A mount that a later mount covers (on its point, or on a
// folder above it in the mount it hangs from) is never reached. The
// table's order is no guide: it need not be the order of mounting.
void mark_hidden(std::vector<MountEntry>& table) {
  std::map<std::pair<unsigned, std::string_view>, size_t> attached;
  std::map<unsigned, size_t> by_id;
  for (size_t i = 0; i < table.size(); ++i) {
    attached[{table[i].parent_id, table[i].mount_point}] = i;
    by_id[table[i].id] = i;
  }
  // The first mount up the chain of parents that hangs from none here.
  auto top_parent = [&](size_t i) {
    for (size_t hops = 0; hops <= table.size(); ++hops) {
      const auto it = by_id.find(table[i].parent_id);
      if (it == by_id.end()) break;
      i = it->second;
    }
    return i;
  };
  // Stacked mounts: from a mount, the one on top of it at its own point.
  auto top_of = [&](size_t i) {
    for (size_t hops = 0; hops <= table.size(); ++hops) {
      const auto it = attached.find({table[i].id, table[i].mount_point});
      if (it == attached.end() || it->second == i) break;
      i = it->second;
    }
    return i;
  };
  // The start: the root mount, the one at "/" hanging from no mount here.
  size_t root = table.size();
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].mount_point == "/" && by_id.count(table[i].parent_id) == 0) root = i;
  }
  // Without it (a chroot whose root is no mount) the walk cannot be made:
  // every mount counts as seen, as does one that does not hang from the
  // root mount (nothing here says what covers it).
  if (root == table.size()) return;
  const size_t base = root;
  root = top_of(root);
  for (size_t i = 0; i < table.size(); ++i) {
    if (top_parent(i) != base) continue;
    const std::string_view point = table[i].mount_point;
    size_t at = root;
    for (size_t end = 1; end <= point.size(); ++end) {
      if (end < point.size() && point[end] != '/') continue;
      const auto it = attached.find({table[at].id, point.substr(0, end)});
      if (it != attached.end()) at = top_of(it->second);
    }
    table[i].hidden = at != i;
  }
}

}  // namespace

std::string decode_octal(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() && octal_digit(s[i + 1], '3') && octal_digit(s[i + 2], '7') &&
        octal_digit(s[i + 3], '7')) {
      // For \040 this is 0*64 + 4*8 + 0 = 32, a space. A backslash without three fitting digits is
      // copied as it stands.
      out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::vector<MountEntry> parse_mount_table(std::string_view text) {
  std::vector<MountEntry> table;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    MountEntry e;
    if (parse_line(line, e)) table.push_back(std::move(e));
  }
  mark_hidden(table);
  return table;
}

MountTable::~MountTable() {
  if (fd_ >= 0) ::close(fd_);
}

const std::vector<MountEntry>& MountTable::current() {
  if (fd_ >= 0) {
    pollfd p{fd_, POLLPRI, 0};
    if (::poll(&p, 1, 0) <= 0 || (p.revents & (POLLPRI | POLLERR)) == 0) return table_;
    if (::lseek(fd_, 0, SEEK_SET) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  if (fd_ < 0) fd_ = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = errno;
    table_.clear();
    return table_;
  }
  std::string text;
  std::array<char, 16384> chunk;
  error_ = 0;
  for (;;) {
    const ssize_t n = ::read(fd_, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error_ = errno;
    if (n <= 0) break;
    text.append(chunk.data(), static_cast<size_t>(n));
  }
  table_ = error_ != 0 ? std::vector<MountEntry>{} : parse_mount_table(text);
  // A table without a single mount is no table: even a chroot has its root.
  if (error_ == 0 && table_.empty()) error_ = ENODATA;
  return table_;
}

bool holds(std::string_view m, std::string_view p) {
  if (m == "/") return !p.empty() && p[0] == '/';
  // A prefix alone is not enough: "/home" holds "/home" and "/home/a" but not "/homes", where the
  // next character is no separator. The root is handled above because it already ends in one.
  if (p.compare(0, m.size(), m) != 0) return false;
  return p.size() == m.size() || p[m.size()] == '/';
}

const MountEntry* mount_at(const std::vector<MountEntry>& table, std::string_view point) {
  for (const MountEntry& e : table) {
    if (!e.hidden && e.mount_point == point) return &e;
  }
  return nullptr;
}

const MountEntry* mount_holding(const std::vector<MountEntry>& table, std::string_view path) {
  const MountEntry* best = nullptr;
  for (const MountEntry& e : table) {
    if (!e.hidden && holds(e.mount_point, path) &&
        (best == nullptr || e.mount_point.size() > best->mount_point.size())) {
      best = &e;
    }
  }
  return best;
}

bool is_network_fs(std::string_view t) {
  static constexpr std::string_view kNetwork[] = {
      "nfs",        "nfs4",           "cifs",        "smb3",        "smbfs",     "ncpfs",         "9p",
      "afs",        "ceph",           "glusterfs",   "lustre",      "gpfs",      "davfs",         "coda",
      "fuse.sshfs", "fuse.glusterfs", "fuse.davfs2", "fuse.rclone", "fuse.s3fs", "fuse.curlftpfs"};
  for (std::string_view n : kNetwork) {
    if (t == n) return true;
  }
  return false;
}

bool is_ram_fs(std::string_view t) { return t == "tmpfs" || t == "ramfs"; }

bool is_pseudo_fs(std::string_view t) {
  static constexpr std::string_view kPseudo[] = {
      "proc",   "sysfs", "cgroup",   "cgroup2", "devpts",      "mqueue", "securityfs", "debugfs",   "tracefs",
      "pstore", "bpf",   "configfs", "fusectl", "binfmt_misc", "nsfs",   "rpc_pipefs", "selinuxfs", "autofs"};
  for (std::string_view n : kPseudo) {
    if (t == n) return true;
  }
  return false;
}

std::string_view shown_fs_name(std::string_view t) {
  if (t.size() > 5 && t.compare(0, 5, "fuse.") == 0) return t.substr(5);
  return t;
}

bool may_block(std::string_view t) {
  return is_network_fs(t) || t == "fuse" || t == "fuseblk" || t.compare(0, 5, "fuse.") == 0 || t == "autofs";
}

}  // namespace kova::platform::posix
