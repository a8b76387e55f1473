// The kind of media in an optical drive, as the drive names it when asked
// for its configuration.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/devices.h"
#include "platform/result.h"

namespace kova {

// The profile byte of an answer (1 to 255; 0 in the zeros of a request
// that did not go through or of a SCSI status other than 0); minus the
// system error code when the device could not be opened or refused the
// storage request.
int query_media_profile(const platform::Result<std::vector<uint8_t>>& answer);

// The name of a profile from the fixed table: the first row with that
// number; "Unknown" for any number the table does not hold (0 and
// negative numbers included).
std::string_view media_profile_name(int profile);

// Asks the drive of root and names its media; "Unknown" on any failure.
std::string_view optical_media_name(const std::string& root);

}  // namespace kova
