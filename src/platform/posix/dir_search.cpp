// Directory search over the getdents64 system call, with the Windows file
// search's pattern rules and the attributes Windows reports for the same
// files. The entries are read into a buffer of the search's own, and a
// batch of names (next_names) points into it: no name is copied on its way
// to the reader.
#include "platform/posix/dir_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "platform/common/name_pattern.h"
#include "platform/posix/dirent_records.h"
#include "platform/posix/file_times.h"
#include "platform/utf.h"

namespace kova::platform::posix {

namespace {

bool hidden_name(std::string_view name) { return !name.empty() && name[0] == '.'; }

// The name needs UTF-8 output: its first UTF-16 code unit lies above
// U+00FF. No byte below 0xC4 starts such a character.
bool wide_first(std::string_view name) {
  return !name.empty() && static_cast<unsigned char>(name[0]) >= 0xC4 && first_utf16_unit(name) > 0xFF;
}

void set_name(FindData& d, std::string_view name) {
  d.name.assign(name);
  d.name_width = utf16_width(name);
  d.wide_first = wide_first(name);
}

// Full details from a status call on the entry itself (links not followed).
bool fill_status(int dirfd, const char* name, EntryStatus& d) {
  struct statx sx;
  if (statx(dirfd, name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return false;
  uint32_t attr = 0;
  const mode_t mode = sx.stx_mode;
  uint64_t size = sx.stx_size;
  if (S_ISLNK(mode)) {
    struct stat target;
    const bool to_dir = fstatat(dirfd, name, &target, 0) == 0 && S_ISDIR(target.st_mode);
    attr = kAttrReparse | (to_dir ? kAttrDirectory : kAttrArchive);
    size = 0;  // the link itself, as the Windows search reports it
  } else if (S_ISDIR(mode)) {
    attr = kAttrDirectory;
    size = 0;
  } else {
    attr = kAttrArchive;
    if (!S_ISREG(mode)) size = 0;
  }
  if (!S_ISLNK(mode) && (mode & 0222) == 0) attr |= kAttrReadOnly;
  if (hidden_name(name)) attr |= kAttrHidden;
  d.attributes = attr;
  d.size = size;
  d.write_time = to_file_time(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
  d.access_time = to_file_time(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
  d.creation_time =
      (sx.stx_mask & STATX_BTIME) != 0 ? to_file_time(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec) : d.write_time;
  return true;
}

// Names first: what the entry's type shows without a call; read_status
// gives the rest.
uint32_t name_only_attributes(std::string_view name, unsigned char type) {
  return (type == DT_DIR ? kAttrDirectory : 0) | (hidden_name(name) ? kAttrHidden : 0);
}

void fill_name_only(const char* name, unsigned char type, EntryStatus& d) {
  d.attributes = name_only_attributes(name, type);
  d.size = 0;
  d.write_time = d.access_time = d.creation_time = 0;
}

bool dot_or_dot_dot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Names and types only: the directory entry's type, a status call only
// for links (unless targets are left out: then a link is a file) and
// entries whose type the file system does not record ("." and ".." are
// folders whatever it records: on a network file system each call is a
// round trip).
bool fill_types(int dirfd, const char* name, unsigned char type, EntryStatus& d, bool link_targets = true) {
  uint32_t attr;
  if (type == DT_DIR || (type == DT_UNKNOWN && dot_or_dot_dot(name))) {
    attr = kAttrDirectory;
  } else if (type == DT_LNK && !link_targets) {
    attr = kAttrReparse | kAttrArchive;
  } else if (type == DT_LNK) {
    struct stat target;
    const bool to_dir = fstatat(dirfd, name, &target, 0) == 0 && S_ISDIR(target.st_mode);
    attr = kAttrReparse | (to_dir ? kAttrDirectory : kAttrArchive);
  } else if (type == DT_UNKNOWN) {
    return fill_status(dirfd, name, d);
  } else {
    attr = kAttrArchive;
  }
  if (hidden_name(name)) attr |= kAttrHidden;
  d.attributes = attr;
  d.size = 0;
  d.write_time = d.access_time = d.creation_time = 0;
  return true;
}

// Names, types and the sizes of regular files: the only status calls are
// the size of a regular file and the target of a link (is it a directory).
bool fill_sizes(int dirfd, const char* name, unsigned char type, EntryStatus& d) {
  if (!fill_types(dirfd, name, type, d)) return false;
  if (type != DT_REG) return true;  // an unknown type had its full status
  struct statx sx;
  if (statx(dirfd, name, AT_SYMLINK_NOFOLLOW, STATX_SIZE, &sx) != 0) return false;
  // The name may have been replaced by another kind of entry meanwhile.
  if (S_ISREG(sx.stx_mode)) d.size = sx.stx_size;
  return true;
}

// The folder's entries, read with getdents64 into a buffer that is reused
// from read to read: a small one first, as most folders are small, and a
// large one from the second read on. Every record is checked against what
// the call returned before anything of it is used.
class EntryReader {
 public:
  explicit EntryReader(int fd) : fd_(fd) {}
  ~EntryReader() { close(fd_); }
  EntryReader(const EntryReader&) = delete;
  EntryReader& operator=(const EntryReader&) = delete;

  int fd() const { return fd_; }

  // The next entry of the buffer, reading the folder on when the buffer is
  // spent and may_read; false at the end. The names of the entries taken
  // so far stay valid until the folder is read again.
  bool take(DirentRecord& e, bool may_read) {
    if (at_ == filled_ && !(may_read && read())) return false;
    if (take_dirent(buffer_, filled_, at_, e) == Taken::kEntry) return true;
    // Nothing past a record that does not hold together can be trusted.
    end();
    return false;
  }

  // Leaves the entry just taken to be taken again.
  void put_back(const DirentRecord& e) { at_ = static_cast<size_t>(e.name - kDirentNameAt - buffer_); }

 private:
  static constexpr size_t kFirstBuffer = 32 * 1024;
  static constexpr size_t kLargeBuffer = 256 * 1024;

  bool read() {
    if (ended_) return false;
    if (size_ < (reads_ == 0 ? kFirstBuffer : kLargeBuffer)) {
      size_ = reads_ == 0 ? kFirstBuffer : kLargeBuffer;
      // Words, for the alignment of the records.
      storage_ = std::make_unique_for_overwrite<uint64_t[]>(size_ / sizeof(uint64_t));
      buffer_ = reinterpret_cast<char*>(storage_.get());
    }
    ++reads_;
    for (;;) {
      const ssize_t n = getdents64(fd_, buffer_, size_);
      // Every handler the program installs restarts the calls it
      // interrupts; one that does not is no reason to end the listing.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // The end, or an error part-way: the entries read so far stand.
        end();
        return false;
      }
      // No more than the buffer holds, whatever the call says.
      filled_ = static_cast<size_t>(n) < size_ ? static_cast<size_t>(n) : size_;
      at_ = 0;
      return true;
    }
  }

  void end() {
    ended_ = true;
    at_ = filled_ = 0;
  }

  int fd_;
  std::unique_ptr<uint64_t[]> storage_;
  char* buffer_ = nullptr;
  size_t size_ = 0;
  size_t filled_ = 0;
  size_t at_ = 0;
  unsigned reads_ = 0;
  bool ended_ = false;
};

// Reads ahead to the first match, as the Windows search hands back its
// first result when it starts: a pattern that matches nothing gives no
// search at all.
class DirectorySearch final : public DirSearch {
 public:
  DirectorySearch(int fd, std::string_view pattern, FindDetail detail)
      : entries_(fd), pattern_(pattern), detail_(detail) {}

  bool defer_sizes() override {
    if (detail_ != FindDetail::kSizes) return false;
    deferred_ = true;
    return true;
  }

  bool defer_unknown_types() override {
    if (detail_ != FindDetail::kNamesAndTypes && detail_ != FindDetail::kSizes) return false;
    types_deferred_ = true;
    return true;
  }

  bool leave_link_targets() override {
    if (detail_ != FindDetail::kNamesAndTypes) return false;
    link_targets_ = false;
    return true;
  }

  void sizes_of(const std::vector<std::string>& names, std::vector<uint64_t>& sizes) const override {
    sizes.assign(names.size(), 0);
    for (size_t i = 0; i < names.size(); ++i) {
      struct statx sx;
      if (statx(entries_.fd(), names[i].c_str(), AT_SYMLINK_NOFOLLOW, STATX_SIZE, &sx) == 0 && S_ISREG(sx.stx_mode)) {
        sizes[i] = sx.stx_size;
      }
    }
  }

  // Looks for the first result, left to be taken; false when nothing
  // matches.
  bool start() {
    DirentRecord e;
    if (!match(e, true)) return false;
    entries_.put_back(e);
    return true;
  }

  bool next(FindData& out) override {
    DirentRecord e;
    if (!match(e, true)) return false;
    const std::string_view name(e.name, e.len);
    out.open_name.clear();
    if (names_alone(e)) {
      fill_name_only(e.name, e.type, out);
      out.status_pending = detail_ != FindDetail::kNamesThenStatus;
      out.size_pending = false;
    } else {
      const bool pending = deferred_ && e.type == DT_REG;
      const bool ok = fill_or_vanished(e, pending, out);
      out.size_pending = ok && pending;
      out.status_pending = false;
    }
    set_name(out, name);
    return true;
  }

  std::span<const FoundName> next_names() override {
    batch_.clear();
    DirentRecord e;
    // A batch ends with the buffer: the next read reuses it.
    while (batch_.size() < kBatch && match(e, batch_.empty())) {
      FoundName& f = batch_.emplace_back();
      f.name = std::string_view(e.name, e.len);
      f.wide_first = wide_first(f.name);
      if (names_alone(e)) {
        f.attributes = name_only_attributes(f.name, e.type);
        f.status_pending = detail_ != FindDetail::kNamesThenStatus;
        continue;
      }
      EntryStatus s;
      fill_or_vanished(e, false, s);
      f.attributes = s.attributes;
    }
    return batch_;
  }

  bool defers_status() const override { return detail_ == FindDetail::kNamesThenStatus; }
  Result<EntryStatus> read_status(const char* name) const override {
    EntryStatus s;
    if (!fill_status(entries_.fd(), name, s)) return Error{static_cast<uint32_t>(errno)};
    return s;
  }

 private:
  static constexpr size_t kBatch = 256;

  // The next entry whose name matches the pattern.
  bool match(DirentRecord& e, bool may_read) {
    while (entries_.take(e, may_read)) {
      if (pattern_.matches(std::string_view(e.name, e.len))) return true;
    }
    return false;
  }

  // Whether the result carries the entry's name and type alone, its status
  // left to read_status.
  bool names_alone(const DirentRecord& e) const {
    return detail_ == FindDetail::kNamesThenStatus || (types_deferred_ && e.type == DT_UNKNOWN);
  }

  // What the search's level gives of the entry; false for one that
  // vanished since its name was read. pending: a regular file's size is
  // left to sizes_of.
  bool fill(const DirentRecord& e, bool pending, EntryStatus& d) const {
    const int fd = entries_.fd();
    if (pending) return fill_types(fd, e.name, e.type, d);
    switch (detail_) {
      case FindDetail::kFull: return fill_status(fd, e.name, d);
      case FindDetail::kNamesAndTypes: return fill_types(fd, e.name, e.type, d, link_targets_);
      case FindDetail::kSizes: return fill_sizes(fd, e.name, e.type, d);
      case FindDetail::kNamesThenStatus: break;  // names_alone
    }
    return false;
  }

  // An entry that vanished between the read and the status call is listed
  // by its name alone, as a file.
  static uint32_t vanished(std::string_view name) { return kAttrArchive | (hidden_name(name) ? kAttrHidden : 0); }
  bool fill_or_vanished(const DirentRecord& e, bool pending, EntryStatus& out) const {
    if (fill(e, pending, out)) return true;
    out = EntryStatus{};
    out.attributes = vanished(std::string_view(e.name, e.len));
    return false;
  }

  EntryReader entries_;
  NamePattern pattern_;
  FindDetail detail_;
  bool deferred_ = false;
  bool types_deferred_ = false;
  bool link_targets_ = true;
  std::vector<FoundName> batch_;
};

// A search for one name without wildcards gives that entry alone.
class SingleSearch final : public DirSearch {
 public:
  explicit SingleSearch(FindData d) : data_(std::move(d)) {}
  bool next(FindData& out) override {
    if (done_) return false;
    done_ = true;
    out = data_;
    return true;
  }

 private:
  FindData data_;
  bool done_ = false;
};

}  // namespace

FindStart find_first(const std::string& filespec, FindDetail detail) {
  const size_t cut = filespec.rfind('/');
  std::string dir = cut == std::string::npos ? "." : cut == 0 ? "/" : filespec.substr(0, cut);
  std::string pattern = cut == std::string::npos ? filespec : filespec.substr(cut + 1);
  // A filespec that ends in a separator names no entry.
  if (pattern.empty()) return Error{ENOENT};

  const int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return Error{static_cast<uint32_t>(errno)};
  if (!has_wildcards(pattern)) {
    FindData d;
    const bool ok = fill_status(dfd, pattern.c_str(), d);
    const int error = errno;
    close(dfd);
    if (!ok) return Error{static_cast<uint32_t>(error)};
    set_name(d, pattern);
    return std::unique_ptr<DirSearch>(std::make_unique<SingleSearch>(std::move(d)));
  }

  auto search = std::make_unique<DirectorySearch>(dfd, pattern, detail);
  if (!search->start()) return Error{ENOENT};
  return std::unique_ptr<DirSearch>(std::move(search));
}

}  // namespace kova::platform::posix
