// The process: environment, its own path, standard output.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace kova::platform {

class Process {
 public:
  virtual ~Process() = default;
  // The variable's value; nullopt when it is not set, which is an answer,
  // not a failure.
  virtual std::optional<std::string> get_env(const std::string& name) = 0;
  // Writes all bytes to standard output unbuffered (the core buffers); text
  // mode on Windows turns LF into CR LF. Output that cannot take more at
  // once (EAGAIN) is waited for; any other failure is the system's error
  // number. A reader that has gone ends the process with status 1 at once.
  virtual Status write_stdout(std::string_view bytes) = 0;
  // One message on standard error, best effort.
  virtual void write_stderr(std::string_view bytes) = 0;
  // Standard output is a terminal or console device (plain output to it still
  // must not carry control characters of names).
  virtual bool stdout_is_terminal() = 0;
  // Standard error is a terminal or console device.
  virtual bool stderr_is_terminal() = 0;
  // The folder for the user's configuration file where the system has one
  // (POSIX: $XDG_CONFIG_HOME/kova or ~/.config/kova); empty on Windows.
  virtual std::string user_config_dir() = 0;
  // How many CPUs this process may run on at once, at least 1: the CPUs of
  // its affinity mask, and on Linux no more than its cgroup's CPU quota
  // allows. Not the machine's count: on 2 of 15 CPUs, 15 threads only wait.
  virtual unsigned usable_cpus() = 0;
};

}  // namespace kova::platform
