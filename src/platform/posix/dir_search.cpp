// Directory search over opendir/readdir, with the Windows file search's
// pattern rules and the attributes Windows reports for the same files.
#include "platform/posix/dir_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/common/name_pattern.h"
#include "platform/posix/file_times.h"
#include "platform/utf.h"

namespace kova::platform::posix {

namespace {

void set_name(FindData& d, std::string_view name) {
  d.name.assign(name);
  d.name_width = utf16_width(name);
  d.wide_first = first_utf16_unit(name) > 0xFF;
}

bool hidden_name(std::string_view name) { return !name.empty() && name[0] == '.'; }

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

bool fill_full(int dirfd, const char* name, FindData& d) { return fill_status(dirfd, name, d); }

// Names first: what the entry's type shows without a call; read_status
// gives the rest.
void fill_name_only(const char* name, unsigned char type, FindData& d) {
  d.attributes = (type == DT_DIR ? kAttrDirectory : 0) | (hidden_name(name) ? kAttrHidden : 0);
  d.size = 0;
  d.write_time = d.access_time = d.creation_time = 0;
}

// Names and types only: the directory entry's type, a status call only
// for links and entries whose type the file system does not record.
bool fill_types(int dirfd, const char* name, unsigned char type, FindData& d) {
  uint32_t attr;
  if (type == DT_DIR) {
    attr = kAttrDirectory;
  } else if (type == DT_LNK) {
    struct stat target;
    const bool to_dir = fstatat(dirfd, name, &target, 0) == 0 && S_ISDIR(target.st_mode);
    attr = kAttrReparse | (to_dir ? kAttrDirectory : kAttrArchive);
  } else if (type == DT_UNKNOWN) {
    return fill_full(dirfd, name, d);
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
bool fill_sizes(int dirfd, const char* name, unsigned char type, FindData& d) {
  if (!fill_types(dirfd, name, type, d)) return false;
  if (type != DT_REG) return true;  // an unknown type had its full status
  struct statx sx;
  if (statx(dirfd, name, AT_SYMLINK_NOFOLLOW, STATX_SIZE, &sx) != 0) return false;
  // The name may have been replaced by another kind of entry meanwhile.
  if (S_ISREG(sx.stx_mode)) d.size = sx.stx_size;
  return true;
}

bool fill(int dirfd, const dirent& ent, FindDetail detail, FindData& d) {
  switch (detail) {
    case FindDetail::kFull: return fill_full(dirfd, ent.d_name, d);
    case FindDetail::kNamesAndTypes: return fill_types(dirfd, ent.d_name, ent.d_type, d);
    case FindDetail::kSizes: return fill_sizes(dirfd, ent.d_name, ent.d_type, d);
    case FindDetail::kNamesThenStatus: break;  // read() gives the names alone
  }
  return false;
}

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// Reads ahead to the first match, as the Windows search hands back its
// first result when it starts: a pattern that matches nothing gives no
// search at all.
class DirectorySearch final : public DirSearch {
 public:
  DirectorySearch(DirHandle dir, std::string_view pattern, FindDetail detail)
      : dir_(std::move(dir)), fd_(dirfd(dir_.get())), pattern_(pattern), detail_(detail) {}

  bool defer_sizes() override {
    if (detail_ != FindDetail::kSizes) return false;
    deferred_ = true;
    return true;
  }

  bool defer_unknown_types() override {
    if (detail_ != FindDetail::kNamesAndTypes) return false;
    types_deferred_ = true;
    return true;
  }

  void sizes_of(const std::vector<std::string>& names, std::vector<uint64_t>& sizes) const override {
    sizes.assign(names.size(), 0);
    for (size_t i = 0; i < names.size(); ++i) {
      struct statx sx;
      if (statx(fd_, names[i].c_str(), AT_SYMLINK_NOFOLLOW, STATX_SIZE, &sx) == 0 && S_ISREG(sx.stx_mode)) {
        sizes[i] = sx.stx_size;
      }
    }
  }

  // Looks for the first result; false when nothing matches.
  bool start() {
    have_first_ = read(first_);
    return have_first_;
  }

  bool next(FindData& out) override {
    if (have_first_) {
      have_first_ = false;
      out = std::move(first_);
      return true;
    }
    return read(out);
  }

  bool defers_status() const override { return detail_ == FindDetail::kNamesThenStatus; }
  Result<EntryStatus> read_status(const char* name) const override {
    EntryStatus s;
    if (!fill_status(dirfd(dir_.get()), name, s)) return Error{static_cast<uint32_t>(errno)};
    return s;
  }

 private:
  bool read(FindData& out) {
    const int fd = fd_;
    for (;;) {
      errno = 0;
      const dirent* ent = readdir(dir_.get());
      if (ent == nullptr) return false;
      const std::string_view name(ent->d_name);
      if (!pattern_.matches(name)) continue;
      if (detail_ == FindDetail::kNamesThenStatus || (types_deferred_ && ent->d_type == DT_UNKNOWN)) {
        fill_name_only(ent->d_name, ent->d_type, out);
        out.status_pending = detail_ != FindDetail::kNamesThenStatus;
        set_name(out, name);
        return true;
      }
      const bool pending = deferred_ && ent->d_type == DT_REG;
      const bool ok = pending ? fill_types(fd, ent->d_name, ent->d_type, out) : fill(fd, *ent, detail_, out);
      out.size_pending = ok && pending;
      out.status_pending = false;
      // An entry that vanished between the read and the status call is
      // listed by its name alone, as a file.
      if (!ok) {
        out = FindData{};
        out.attributes = kAttrArchive | (hidden_name(name) ? kAttrHidden : 0);
      }
      set_name(out, name);
      return true;
    }
  }

  DirHandle dir_;
  int fd_;
  NamePattern pattern_;
  FindDetail detail_;
  bool deferred_ = false;
  bool types_deferred_ = false;
  FindData first_;
  bool have_first_ = false;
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

  if (!has_wildcards(pattern)) {
    const int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return Error{static_cast<uint32_t>(errno)};
    FindData d;
    const bool ok = fill_full(dfd, pattern.c_str(), d);
    const int error = errno;
    close(dfd);
    if (!ok) return Error{static_cast<uint32_t>(error)};
    set_name(d, pattern);
    return std::unique_ptr<DirSearch>(std::make_unique<SingleSearch>(std::move(d)));
  }

  DirHandle dp(opendir(dir.c_str()));
  if (!dp) return Error{static_cast<uint32_t>(errno)};
  auto search = std::make_unique<DirectorySearch>(std::move(dp), pattern, detail);
  if (!search->start()) return Error{ENOENT};
  return std::unique_ptr<DirSearch>(std::move(search));
}

}  // namespace kova::platform::posix
