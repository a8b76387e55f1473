// The one door from the core to the operating system. Every service is an
// abstract class of its own header; a backend (posix/ or win32/) fills a
// Platform with its implementations, and tests install fakes instead.
#pragma once

namespace kova::platform {

class FileSystem;
class Console;
class Volumes;
class Devices;
class Links;
class Diagnostics;
class Clock;
class Process;

struct Platform {
  FileSystem* fs = nullptr;
  Console* console = nullptr;
  Volumes* volumes = nullptr;
  Devices* devices = nullptr;
  Links* links = nullptr;
  Diagnostics* diag = nullptr;
  Clock* clock = nullptr;
  Process* process = nullptr;
};

// The platform the core talks to; the executable installs native() at start.
Platform& current();
void install(const Platform& p);

// Defined by exactly one backend.
Platform native();

inline FileSystem& fs() { return *current().fs; }
inline Console& console() { return *current().console; }
inline Volumes& volumes() { return *current().volumes; }
inline Devices& devices() { return *current().devices; }
inline Links& links() { return *current().links; }
inline Diagnostics& diag() { return *current().diag; }
inline Clock& clock() { return *current().clock; }
inline Process& process() { return *current().process; }

}  // namespace kova::platform
