/*
 * Declares the volume queries as overrides that put their results into out parameters and return a
 * bool; logical_drives and drive_type instead return a plain number, with no separate status.
 */
#pragma once

#include "platform/volumes.h"

namespace kova::platform::win32 {

class WinVolumes final : public Volumes {
 public:
  bool volume_information(const std::string& root, std::string& label, std::string& fs_name) override;
  bool cluster_size(const std::string& root, uint64_t& bytes) override;
  bool disk_space(const std::string& path, uint64_t& total, uint64_t& free_bytes) override;
  uint32_t logical_drives() override;
  uint32_t drive_type(const std::string& root) override;
  bool universal_name(const std::string& root, std::string& out) override;
};

}  // namespace kova::platform::win32
