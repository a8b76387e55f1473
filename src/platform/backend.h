// The services of the backend that is built in (posix/ or win32/, exactly
// one of them, as for native()). Each class lives in its backend's own
// file, behind one of these; only native() and the contract tests, which
// make fresh ones to test, reach them here. The core takes the Platform.
#pragma once

#include <memory>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/devices.h"
#include "platform/diagnostics.h"
#include "platform/file_system.h"
#include "platform/links.h"
#include "platform/process.h"
#include "platform/volumes.h"

namespace kova::platform::backend {

std::unique_ptr<FileSystem> make_file_system();
std::unique_ptr<Console> make_console();
std::unique_ptr<Volumes> make_volumes();
std::unique_ptr<Devices> make_devices();
std::unique_ptr<Links> make_links();
std::unique_ptr<Diagnostics> make_diagnostics();
std::unique_ptr<Clock> make_clock();
std::unique_ptr<Process> make_process();

}  // namespace kova::platform::backend
