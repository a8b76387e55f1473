// Device control for the optical media probe.
#pragma once

#include <cstdint>
#include <vector>

namespace kova::platform {

class Devices {
 public:
  virtual ~Devices() = default;
  // Opens the drive, checks that it answers storage requests and sends the
  // SCSI GET CONFIGURATION command; data receives the answer. Returns 0 on
  // success or minus the system error code of the step that failed.
  virtual int32_t get_configuration(char drive_letter, std::vector<uint8_t>& data) = 0;
};

}  // namespace kova::platform
