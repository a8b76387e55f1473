// The GET CONFIGURATION request of the optical media probe, laid out as the
// pass-through block of a 64-bit Windows process: the SCSI_PASS_THROUGH
// header followed by the sense and data areas it names by offset. The
// Windows backend sends this block as it is; the POSIX backend sends its
// command bytes through the SCSI generic interface.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/devices.h"

namespace kova::platform {

inline constexpr uint8_t kCdbLength = 10;
inline constexpr uint8_t kSenseLength = 24;
inline constexpr uint32_t kTimeoutSeconds = 10;
// The low byte of the first profile number in the answer: feature header
// (8 bytes), Profile List descriptor header (4), then the descriptors.
inline constexpr size_t kProfileByte = 13;

struct PassThroughHeader {
  uint16_t length;
  uint8_t scsi_status;
  uint8_t path_id;
  uint8_t target_id;
  uint8_t lun;
  uint8_t cdb_length;
  uint8_t sense_info_length;
  uint8_t data_in;
  uint32_t data_transfer_length;
  uint32_t time_out_value;
  uint64_t data_buffer_offset;  // ULONG_PTR in a 64-bit process
  uint32_t sense_info_offset;
  uint8_t cdb[16];
};
static_assert(sizeof(PassThroughHeader) == 56);
static_assert(offsetof(PassThroughHeader, scsi_status) == 2);
static_assert(offsetof(PassThroughHeader, target_id) == 4);
static_assert(offsetof(PassThroughHeader, cdb_length) == 6);
static_assert(offsetof(PassThroughHeader, sense_info_length) == 7);
static_assert(offsetof(PassThroughHeader, data_in) == 8);
static_assert(offsetof(PassThroughHeader, data_transfer_length) == 12);
static_assert(offsetof(PassThroughHeader, time_out_value) == 16);
static_assert(offsetof(PassThroughHeader, data_buffer_offset) == 24);
static_assert(offsetof(PassThroughHeader, sense_info_offset) == 32);
static_assert(offsetof(PassThroughHeader, cdb) == 36);

struct PassThroughBlock {
  PassThroughHeader header;
  uint32_t filler;
  uint8_t sense[32];
  uint8_t data[512];
};
static_assert(offsetof(PassThroughBlock, filler) == 56);
static_assert(offsetof(PassThroughBlock, sense) == 60);
static_assert(offsetof(PassThroughBlock, data) == 92);

// What the pass-through call reads back: the block up to the end of the
// requested data.
inline constexpr uint32_t kPassThroughOutput = offsetof(PassThroughBlock, data) + kConfigurationBytes;
static_assert(kPassThroughOutput == 284);

// A zeroed block with every field of the request set: target 1, data in,
// GET CONFIGURATION for the Profile List feature and its header only
// (RT = 2), allocation length 192.
PassThroughBlock get_configuration_block();

}  // namespace kova::platform
