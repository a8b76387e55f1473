#include "platform/posix/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kova::platform::posix {

namespace {

uint32_t not_regular(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return 0;
  // Windows cannot open a folder as a file either.
  return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
}

}  // namespace

Result<RegularFile> open_regular_file(const std::string& path) {
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) return Error{static_cast<uint32_t>(errno)};
  if (const uint32_t e = not_regular(before); e != 0) return Error{e};
  RegularFile file;
  file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file.fd < 0) return Error{static_cast<uint32_t>(errno)};
  uint32_t error = fstat(file.fd, &file.status) != 0 ? static_cast<uint32_t>(errno) : not_regular(file.status);
  // Another file put in its place between the look and the open.
  if (error == 0 && (file.status.st_dev != before.st_dev || file.status.st_ino != before.st_ino)) error = EAGAIN;
  if (error != 0) {
    ::close(file.fd);
    return Error{error};
  }
  return file;
}

}  // namespace kova::platform::posix
