#pragma once

#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/diagnostics.h"
#include "platform/links.h"
#include "platform/process.h"

namespace kova::platform::win32 {

class WinProcess final : public Process {
 public:
  std::optional<std::string> get_env(const std::string& name) override;
  void write_stdout(std::string_view bytes) override;
  bool stdout_is_terminal() override;
  std::string user_config_dir() override;
};

class WinDiagnostics final : public Diagnostics {
 public:
  void debug_output(std::string_view text) override;
  uint32_t last_error() override;
  void set_last_error(uint32_t code) override;
  std::string error_text(uint32_t code) override;
};

class WinClock final : public Clock {
 public:
  std::optional<CalendarTime> to_local(uint64_t file_time) override;
};

class WinLinks final : public Links {
 public:
  FinalPathStatus final_path(const std::string& path, std::string& out) override;
  ShortcutTarget read_shortcut(const std::string& path) override;
};

// The device probe of optical drives. A SCSI status other than 0 counts as
// an answer without a profile: the result is 0 and data holds zeros, whose
// profile byte names no media.
class WinDevices final : public Devices {
 public:
  int32_t get_configuration(char drive_letter, std::vector<uint8_t>& data) override;
};

}  // namespace kova::platform::win32
