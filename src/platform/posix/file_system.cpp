// Paths, file status and text files on POSIX.
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/posix/dir_search.h"
#include "platform/posix/regular_file.h"
#include "platform/text_pieces.h"

namespace kova::platform::posix {

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

// Call this before anything else that can change errno, such as a cleanup call.
Error last_errno() { return Error{static_cast<uint32_t>(errno)}; }

class StdioOutput final : public TextOutput {
 public:
  // Takes over the handle. Writes go through stdio's buffer, and what is still buffered reaches
  // the file when the handle closes with this object.
  explicit StdioOutput(FileHandle f) : file_(std::move(f)) {}
  void write(const std::string& text) override { std::fwrite(text.data(), 1, text.size(), file_.get()); }

 private:
  FileHandle file_;
};

class PosixFileSystem final : public FileSystem {
 public:
  char separator() const override { return '/'; }
  size_t max_path() const override { return PATH_MAX; }
  bool has_drive_letters() const override { return false; }
  FindStart find_first(const std::string& filespec, FindDetail detail) override {
    return posix::find_first(filespec, detail);
  }
  // Names are bytes: every path is in the open form already.
  Result<std::string> open_path(const std::string& path) override { return path; }
  FindStart find_first_open(const std::string& open_filespec, FindDetail detail) override {
    return posix::find_first(open_filespec, detail);
  }
  size_t open_path_length(std::string_view open_path) const override { return open_path.size(); }
  Result<std::string> full_path(const std::string& path) override;
  Result<std::string> current_directory() override;
  int current_drive() override { return 0; }
  bool is_root(const std::string& full) override { return full == "/"; }
  bool is_unc(const std::string&) override { return false; }
  bool is_directory(const std::string& path) override;
  bool exists(const std::string& path) override;
  Result<FileStatus> status(const std::string& path) override;
  Result<std::string> search_executable(const std::string& name) override;
  Result<std::unique_ptr<TextInput>> open_text_read(const std::string& path) override;
  Result<std::unique_ptr<TextOutput>> create_text_write(const std::string& path) override;
  Result<std::unique_ptr<TextInput>> open_trusted_text_read(const std::string& path, std::string& distrust) override;
  Status create_new_text_file(const std::string& path, std::string_view text) override;
  Status make_directory(const std::string& path) override;
};

Result<std::string> PosixFileSystem::current_directory() {
  std::vector<char> buf(PATH_MAX + 1);
  if (getcwd(buf.data(), buf.size()) == nullptr) return last_errno();
  return std::string(buf.data());
}

// Lexical, like the Windows call: "." and ".." folded, doubled separators
// merged, a trailing separator kept; nothing on disk is looked at.
Result<std::string> PosixFileSystem::full_path(const std::string& path) {
  if (path.empty()) return Error{ENOENT};
  std::string input = path;
  if (input[0] != '/') {
    auto cwd = current_directory();
    if (!cwd) return cwd;
    // A current directory of "/" gives "//name" here; the loop below skips doubled separators, so
    // that does no harm.
    input = *cwd + "/" + input;
  }
  const bool trailing = input.back() == '/';
  std::vector<std::string> parts;
  size_t i = 0;
  // Each round takes one component: "/a/./b//../c/" pushes a, skips ".", pushes b, pops it at
  // "..", pushes c, and with the trailing separator ends as "/a/c/".
  while (i < input.size()) {
    while (i < input.size() && input[i] == '/') ++i;
    const size_t j = input.find('/', i);
    const std::string part = input.substr(i, j == std::string::npos ? std::string::npos : j - i);
    if (part == "..") {
      // At the root there is nothing to pop, so "/../x" gives "/x".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    if (j == std::string::npos) break;
    // Leaves i on the separator, which the skip at the top of the loop passes over. After a final
    // separator the next part is empty and is dropped.
    i = j;
  }
  std::string out;
  for (const auto& p : parts) out += "/" + p;
  // Returns before the trailing separator is added, or the root would come out as "//".
  if (out.empty()) return std::string("/");
  if (trailing) out += '/';
  // PATH_MAX counts the terminating null, so the longest accepted result is PATH_MAX - 1 bytes.
  if (out.size() >= PATH_MAX) return Error{ENAMETOOLONG};
  return out;
}

// Follows links, so a link to a directory counts as one; any failure of the call reads as false.
bool PosixFileSystem::is_directory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Looks at the entry itself, so a dangling link exists here although is_directory cannot reach its
// target.
bool PosixFileSystem::exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

Result<FileStatus> PosixFileSystem::status(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    // Kept before lstat overwrites errno: when both calls fail, the caller gets the reason the
    // followed path failed.
    const Error followed = last_errno();
    // A dangling link is still an entry of its directory.
    if (::lstat(path.c_str(), &st) != 0) return followed;
  }
  FileStatus fs;
  // For a dangling link st describes the link itself, so is_dir is false.
  fs.is_dir = S_ISDIR(st.st_mode);
  return fs;
}

Result<std::string> PosixFileSystem::search_executable(const std::string& name) {
  // Only bare names are looked up; one with a separator already names a place and is refused.
  if (name.empty() || name.find('/') != std::string::npos) return Error{ENOENT};
  const char* path = std::getenv("PATH");
  if (path == nullptr) return Error{ENOENT};
  std::string p = path;
  size_t start = 0;
  // Walks the colon-separated list in order and the first hit wins. "/bin::/opt" tries /bin, then
  // the current directory for the empty element, then /opt.
  for (;;) {
    const size_t colon = p.find(':', start);
    std::string dir = p.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + name;
    struct stat st;
    // Directories usually carry execute permission too, so the regular file test has to come with
    // the access check.
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0) {
      // A relative PATH element gives a relative candidate; full_path makes it absolute.
      return full_path(candidate);
    }
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return Error{ENOENT};
}

namespace {

// The reason a file found in the listed folder is not to be read, from
// the status of the descriptor that would be read; empty when it may be.
std::string distrust_of(const struct stat& st) {
  if (st.st_uid != ::geteuid() && st.st_uid != 0) {
    return "owned by user " + std::to_string(st.st_uid) + ", not by the user running the program";
  }
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "writable by its group or by others";
  return {};
}

// The text of a regular file (see open_regular_file). With distrust given,
// the status of the descriptor that is read must also pass distrust_of.
Result<std::unique_ptr<TextInput>> read_regular(const std::string& path, std::string* distrust) {
  auto opened = open_regular_file(path);
  if (!opened) return Error{opened.error()};
  const int fd = opened->fd;
  if (distrust != nullptr) {
    *distrust = distrust_of(opened->status);
    if (!distrust->empty()) {
      ::close(fd);
      return Error{EACCES};
    }
  }
  std::string raw;
  char chunk[16384];
  while (raw.size() < kMaxTextFileBytes) {
    const size_t want = std::min(sizeof chunk, kMaxTextFileBytes - raw.size());
    const ssize_t n = ::read(fd, chunk, want);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    raw.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  // Read as Windows' text mode reads, so one file gives one set of
  // settings on both builds.
  return std::unique_ptr<TextInput>(std::make_unique<MemoryTextInput>(text_mode(std::move(raw))));
}

}  // namespace

Result<std::unique_ptr<TextInput>> PosixFileSystem::open_text_read(const std::string& path) {
  return read_regular(path, nullptr);
}

Result<std::unique_ptr<TextInput>> PosixFileSystem::open_trusted_text_read(const std::string& path,
                                                                           std::string& distrust) {
  distrust.clear();
  return read_regular(path, &distrust);
}

Result<std::unique_ptr<TextOutput>> PosixFileSystem::create_text_write(const std::string& path) {
  // Mode "w" empties an existing file at once; create_new_text_file is the call that leaves one
  // alone.
  FileHandle f(std::fopen(path.c_str(), "w"));
  if (!f) return last_errno();
  return std::unique_ptr<TextOutput>(std::make_unique<StdioOutput>(std::move(f)));
}

namespace {

// Writes all of text, going on after a short write by dropping the bytes already taken. The
// descriptor stays the caller's to close, on failure too.
Status write_fd(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Error{static_cast<uint32_t>(errno)};
    // Without this a write that takes nothing would repeat forever.
    if (n == 0) return Error{EIO};
    text.remove_prefix(static_cast<size_t>(n));
  }
  return ok_status();
}

// Moves temp to path unless path exists in any form. A hard link fails on
// an existing name (a dangling link too) and is atomic; where the file
// system has no hard links, a rename that refuses to replace.
Status move_no_replace(const std::string& temp, const std::string& path) {
  // Once the link is made both names lead to the same file, so removing temp leaves the content
  // under path.
  if (::link(temp.c_str(), path.c_str()) == 0) {
    ::unlink(temp.c_str());
    return ok_status();
  }
  const int link_error = errno;
  // Only errors that can mean hard links are unavailable here go on to the rename. EEXIST is not
  // among them: it goes straight back as the answer that path is taken.
  if (link_error == EPERM || link_error == ENOTSUP || link_error == EOPNOTSUPP || link_error == EMLINK) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return ok_status();
    return Error{static_cast<uint32_t>(errno)};
#endif
  }
  return Error{static_cast<uint32_t>(link_error)};
}

}  // namespace

namespace {

// While the temporary file exists: the signals that end a program by
// default wait until it is gone (the file is small, so they wait briefly),
// and a file size limit makes the write fail with EFBIG instead of killing
// the process. So on every way out but SIGKILL the temporary file is
// removed. Only this thread's mask changes: the file is written at start,
// before any other thread runs.
class TemporaryFileGuard {
 public:
  TemporaryFileGuard() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM}) sigaddset(&ending, sig);
    pthread_sigmask(SIG_BLOCK, &ending, &saved_mask_);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &saved_xfsz_);
  }
  ~TemporaryFileGuard() {
    // An ignored SIGXFSZ is dropped, not kept pending: putting the old
    // action back cannot end the process late.
    sigaction(SIGXFSZ, &saved_xfsz_, nullptr);
    pthread_sigmask(SIG_SETMASK, &saved_mask_, nullptr);
  }
  TemporaryFileGuard(const TemporaryFileGuard&) = delete;
  TemporaryFileGuard& operator=(const TemporaryFileGuard&) = delete;

 private:
  sigset_t saved_mask_{};
  struct sigaction saved_xfsz_ {};
};

}  // namespace

namespace {

// The file made without a name in the target's folder and named only when
// whole: no way out, SIGKILL included, leaves a temporary file behind.
// Nothing when the kernel or the file system makes no such file (or /proc
// is not there to name it by): then a named temporary file does the job.
std::optional<Status> create_unnamed_then_link(const std::string& path, std::string_view text) {
#ifdef O_TMPFILE
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return std::nullopt;
    return Status{Error{static_cast<uint32_t>(errno)}};
  }
  Status done = write_fd(fd, text);
  // What a close would report of the data, before the file gets its name.
  if (done && ::fdatasync(fd) != 0 && errno != EINVAL) done = Error{static_cast<uint32_t>(errno)};
  if (done) {
    // The link fails on any name that is there, a dangling link included.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      const int saved = errno;
      if (saved == ENOENT && ::access("/proc/self/fd", X_OK) != 0) {
        ::close(fd);
        return std::nullopt;
      }
      done = Error{static_cast<uint32_t>(saved)};
    }
  }
  ::close(fd);
  return done;
#else
  (void)path;
  (void)text;
  return std::nullopt;
#endif
}

}  // namespace

Status PosixFileSystem::create_new_text_file(const std::string& path, std::string_view text) {
  const TemporaryFileGuard guard;
  if (std::optional<Status> done = create_unnamed_then_link(path, text)) return *done;
  // A name of our own beside the target; O_EXCL never reuses another's.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return Error{static_cast<uint32_t>(errno)};
  }
  if (fd < 0) return Error{EEXIST};
  Status done = write_fd(fd, text);
  if (::close(fd) != 0 && done) done = Error{static_cast<uint32_t>(errno)};
  if (done) done = move_no_replace(temp, path);
  if (!done) {
    const int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
  }
  return done;
}

Status PosixFileSystem::make_directory(const std::string& path) {
  // An existing name counts as success, so callers may repeat the call. The process umask narrows
  // the 0777.
  if (::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) return ok_status();
  return last_errno();
}

}  // namespace

}  // namespace kova::platform::posix

namespace kova::platform::backend {

std::unique_ptr<FileSystem> make_file_system() { return std::make_unique<posix::PosixFileSystem>(); }

}  // namespace kova::platform::backend
