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
#include "platform/posix/regular_file.h"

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
// device, a directory) is no shortcut, and is never opened.
Result<std::vector<uint8_t>> read_head(const std::string& path) {
  auto opened = open_regular_file(path);
  if (!opened) return Error{opened.error()};
  const int fd = opened->fd;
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
