// Scripted volumes, captured debug output and standard output, an
// environment of its own, and file times converted as UTC.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/diagnostics.h"
#include "platform/links.h"
#include "platform/process.h"
#include "platform/volumes.h"

namespace kova::fake {

struct FakeVolume {
  bool info_ok = true;
  std::string label;
  std::string fs_name = "NTFS";
  bool cluster_ok = true;
  uint64_t cluster = 4096;
  bool space_ok = true;
  uint64_t total = 0;
  uint64_t free_bytes = 0;
  uint32_t type = platform::kDriveFixed;
  std::string universal;
};

class FakeVolumes final : public platform::Volumes {
 public:
  // Keyed by the root or path the program asks about, folded to upper case.
  std::map<std::string, FakeVolume> volumes;
  std::vector<std::string> queries;

  bool volume_information(const std::string& root, std::string& label, std::string& fs_name) override;
  bool cluster_size(const std::string& root, uint64_t& bytes) override;
  bool disk_space(const std::string& path, uint64_t& total, uint64_t& free_bytes) override;
  uint32_t logical_drives() override;
  uint32_t drive_type(const std::string& root) override;
  bool universal_name(const std::string& root, std::string& out) override;

 private:
  const FakeVolume* find(const std::string& key) const;
};

class FakeServices final : public platform::Diagnostics,
                           public platform::Clock,
                           public platform::Process,
                           public platform::Links,
                           public platform::Devices {
 public:
  std::vector<std::string> traces;
  std::string out;  // everything written to standard output
  std::map<std::string, std::string> env;
  std::map<uint32_t, std::string> error_texts;
  uint32_t error = 0;
  bool terminal = false;
  std::string config_dir;  // user_config_dir()
  std::map<std::string, std::string> final_paths;
  std::map<std::string, platform::ShortcutTarget> shortcuts;

  void debug_output(std::string_view text) override { traces.emplace_back(text); }
  uint32_t last_error() override { return error; }
  void set_last_error(uint32_t code) override { error = code; }
  std::string error_text(uint32_t code) override;

  std::optional<platform::CalendarTime> to_local(uint64_t file_time) override;

  std::optional<std::string> get_env(const std::string& name) override;
  void write_stdout(std::string_view bytes) override { out.append(bytes); }
  bool stdout_is_terminal() override { return terminal; }
  std::string user_config_dir() override { return config_dir; }

  platform::FinalPathStatus final_path(const std::string& path, std::string& result) override;
  platform::ShortcutTarget read_shortcut(const std::string& path) override;

  int32_t get_configuration(char drive_letter, std::vector<uint8_t>& data) override;
};

}  // namespace kova::fake
