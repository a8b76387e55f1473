// Where links lead on POSIX: a symbolic link's fully resolved target, and
// the target a Windows shortcut file holds, read from its bytes (a listing
// of a Windows disk shows what the Windows build would).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <memory>

#include "platform/backend.h"
#include "platform/common/shell_link.h"

namespace kova::platform::posix {

namespace {

// Symbolic links for reparse points; shortcut files read by the portable
// shell link reader.
class PosixLinks final : public Links {
 public:
  Result<std::string> final_path(const EntryPath& entry) override;
  Result<ShortcutTarget> read_shortcut(const EntryPath& entry) override;
};

std::string joined(const EntryPath& entry) {
  std::string path(entry.dir);
  if (!path.empty() && path.back() != '/') path += '/';
  path += entry.name;
  return path;
}

// At most the reader's limit of a regular file; anything else (a FIFO, a
// device, a directory) is no shortcut, and the open never waits for one.
Result<std::vector<uint8_t>> read_head(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Error{static_cast<uint32_t>(errno)};
  struct stat st {};
  const bool stat_ok = fstat(fd, &st) == 0;
  const int stat_error = errno;
  if (!stat_ok || !S_ISREG(st.st_mode)) {
    close(fd);
    return Error{static_cast<uint32_t>(stat_ok ? EINVAL : stat_error)};
  }
  std::vector<uint8_t> bytes(kShellLinkReadLimit);
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      close(fd);
      return Error{static_cast<uint32_t>(e)};
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  bytes.resize(got);
  return bytes;
}

// realpath opens nothing, so a link to a FIFO resolves without waiting; a
// dangling link, a loop or a folder without search access fails.
Result<std::string> PosixLinks::final_path(const EntryPath& entry) {
  char* resolved = realpath(joined(entry).c_str(), nullptr);
  if (resolved == nullptr) return Error{static_cast<uint32_t>(errno)};
  std::string out(resolved);
  std::free(resolved);
  return out;
}

Result<ShortcutTarget> PosixLinks::read_shortcut(const EntryPath& entry) {
  auto bytes = read_head(joined(entry));
  if (!bytes) return Error{bytes.error()};
  auto target = parse_shell_link(*bytes);
  if (!target) return Error{EINVAL};
  return std::move(*target);
}

}  // namespace

}  // namespace kova::platform::posix

namespace kova::platform::backend {

std::unique_ptr<Links> make_links() { return std::make_unique<posix::PosixLinks>(); }

}  // namespace kova::platform::backend
