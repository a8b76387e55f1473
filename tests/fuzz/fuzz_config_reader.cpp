// The configuration reader over the real POSIX text reader: the input is
// a kova.ini on disk (CR, CR LF, long lines cut into pieces, NUL bytes,
// Ctrl-Z), read into a fresh run state.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/config_file.h"
#include "core/run_state.h"
#include "platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/kova-fuzz-" + std::to_string(getpid()) + ".ini";
  }();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return 0;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  kova::platform::install(kova::platform::native());
  kova::RunState state;
  kova::install_run_state(&state);
  kova::read_config(path, {state.settings, state.colors, state.exclusions});
  kova::install_run_state(nullptr);
  ::unlink(path.c_str());
  return 0;
}
