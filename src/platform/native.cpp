// The built-in backend's platform: one object of each service for the life
// of the process (the console puts the terminal back when it goes).
#include "platform/backend.h"
#include "platform/platform.h"

namespace kova::platform {

Platform native() {
  static const std::unique_ptr<FileSystem> fs = backend::make_file_system();
  static const std::unique_ptr<Console> console = backend::make_console();
  static const std::unique_ptr<Volumes> volumes = backend::make_volumes();
  static const std::unique_ptr<Devices> devices = backend::make_devices();
  static const std::unique_ptr<Links> links = backend::make_links();
  static const std::unique_ptr<Diagnostics> diag = backend::make_diagnostics();
  static const std::unique_ptr<Clock> clock = backend::make_clock();
  static const std::unique_ptr<Process> process = backend::make_process();
  return Platform{fs.get(),    console.get(), volumes.get(), devices.get(),
                  links.get(), diag.get(),    clock.get(),   process.get()};
}

}  // namespace kova::platform
