// The Win32 backend's platform.
#include "platform/platform.h"
#include "platform/win32/console.h"
#include "platform/win32/file_system.h"
#include "platform/win32/services.h"
#include "platform/win32/volumes.h"

namespace kova::platform {

// The backends are function statics, built on the first call and kept until program exit, so each
// returned Platform points at the same shared objects and its holder must not delete them.
Platform native() {
  static win32::WinFileSystem fs;
  static win32::WinConsole console;
  static win32::WinVolumes volumes;
  static win32::WinDevices devices;
  static win32::WinLinks links;
  static win32::WinDiagnostics diag;
  static win32::WinClock clock;
  static win32::WinProcess process;
  // The initialisers are positional: a new service must take the same place here as in Platform.
  return Platform{&fs, &console, &volumes, &devices, &links, &diag, &clock, &process};
}

}  // namespace kova::platform
