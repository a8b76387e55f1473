// The POSIX backend's platform.
#include "platform/platform.h"
#include "platform/posix/file_system.h"
#include "platform/posix/services.h"
#include "platform/posix/terminal.h"
#include "platform/posix/volumes.h"

namespace kova::platform {

// The services are function-local statics, built on the first call and kept until exit, so each
// returned Platform points to the same shared objects and owns none of them.
Platform native() {
  static posix::PosixFileSystem fs;
  // Its destructor, run at normal exit, writes out what is still buffered and restores the
  // terminal's modes.
  static posix::Terminal console;
  static posix::PosixVolumes volumes;
  static posix::PosixDevices devices;
  static posix::PosixLinks links;
  static posix::PosixDiagnostics diag;
  static posix::PosixClock clock;
  static posix::PosixProcess process;
  return Platform{&fs, &console, &volumes, &devices, &links, &diag, &clock, &process};
}

}  // namespace kova::platform
