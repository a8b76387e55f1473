// Scripted volumes, captured debug output and standard output, an
// environment of its own, and file times converted as UTC. Failures carry
// the error numbers of platform/errors.h, or the ones a test chose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/diagnostics.h"
#include "platform/links.h"
#include "platform/process.h"
#include "platform/volumes.h"

namespace kova::fake {

// What Windows says of a drive that is no network connection.
inline constexpr uint32_t kNotConnected = 2250;

struct FakeVolume {
  // 0: the question is answered; anything else is the error it fails with.
  uint32_t info_error = 0;
  std::string label;
  std::string fs_name = "NTFS";
  uint32_t cluster_error = 0;
  uint64_t cluster = 4096;
  uint32_t space_error = 0;
  uint64_t total = 0;
  uint64_t free_bytes = 0;
  uint32_t type = platform::kDriveFixed;
  std::string universal;  // empty: no network connection
};

class FakeVolumes final : public platform::Volumes {
 public:
  // Keyed by the root or path the program asks about, folded to upper case.
  // A key that is not there is a path on no volume.
  std::map<std::string, FakeVolume> volumes;
  std::vector<std::string> queries;

  // The drives the summary is given; when empty, every volume keyed as a
  // drive root ("C:\\") is a drive, in letter order, named in lower case.
  std::vector<platform::Drive> drive_list;
  uint32_t drives_error = 0;  // not 0: the drive list fails with it

  platform::Result<platform::VolumeInformation> volume_information(const std::string& root) override;
  platform::Result<uint64_t> cluster_size(const std::string& root) override;
  platform::Result<platform::DiskSpace> disk_space(const std::string& path) override;
  platform::Result<std::vector<platform::Drive>> drives() override;
  uint32_t drive_type(const std::string& root) override;
  platform::Result<std::string> universal_name(const std::string& root) override;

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
  std::string out;            // everything written to standard output
  std::string err;            // and to standard error
  uint32_t stdout_error = 0;  // every write of standard output fails with it
  // With stdout_error: the bytes standard output takes before it fails.
  size_t stdout_room = 0;
  std::map<std::string, std::string> env;
  std::map<uint32_t, std::string> error_texts;
  bool terminal = false;
  bool err_terminal = false;  // standard error is a terminal
  std::string config_dir;     // user_config_dir()
  unsigned cpus = 4;          // usable_cpus()
  // Keyed by the entry's directory and name run together; a missing key
  // fails as a missing file does. An empty final path is one the system
  // does not name.
  std::map<std::string, std::string> final_paths;
  std::map<std::string, platform::ShortcutTarget> shortcuts;
  // By root as asked; a root that is not there has no device.
  std::map<std::string, std::vector<uint8_t>> configurations;

  void debug_output(std::string_view text) override { traces.emplace_back(text); }
  std::string error_text(uint32_t code) override;

  platform::Result<platform::CalendarTime> to_local(uint64_t file_time) override;

  std::optional<std::string> get_env(const std::string& name) override;
  platform::Status write_stdout(std::string_view bytes) override {
    if (stdout_error != 0 && out.size() + bytes.size() > stdout_room) return platform::Error{stdout_error};
    out.append(bytes);
    return platform::ok_status();
  }
  void write_stderr(std::string_view bytes) override { err.append(bytes); }
  bool stdout_is_terminal() override { return terminal; }
  bool stderr_is_terminal() override { return err_terminal; }
  std::string user_config_dir() override { return config_dir; }
  unsigned usable_cpus() override { return cpus; }

  platform::Result<std::string> final_path(const platform::EntryPath& entry) override;
  platform::Result<platform::ShortcutTarget> read_shortcut(const platform::EntryPath& entry) override;

  std::vector<std::string> probed;  // the roots the probe was asked about
  platform::Result<std::vector<uint8_t>> get_configuration(const std::string& root) override;
};

}  // namespace kova::fake
