// Device control for the optical media probe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/result.h"

namespace kova::platform {

// Bytes of the GET CONFIGURATION answer that get_configuration gives.
inline constexpr size_t kConfigurationBytes = 192;

class Devices {
 public:
  virtual ~Devices() = default;
  // Opens the drive of root ("d:\" on Windows, "/dev/sr0" on POSIX) as a
  // device, checks that it answers storage requests and sends it the GET
  // CONFIGURATION request of mmc_request.h. The value is the answer,
  // kConfigurationBytes long: the feature header, then the Profile List
  // feature, whose first profile number is in bytes 12 and 13. When the
  // command itself fails or the device answers with a SCSI status other
  // than 0 (a check condition), the bytes are all zero, so the profile
  // names no media. The call fails with the system error number of the
  // step before: the drive cannot be opened (raw device access needs
  // rights) or refuses the storage query.
  virtual Result<std::vector<uint8_t>> get_configuration(const std::string& root) = 0;
};

}  // namespace kova::platform
