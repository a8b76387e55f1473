#include "platform/mmc_request.h"

#include <cstring>

namespace kova::platform {

PassThroughBlock get_configuration_block() {
  PassThroughBlock block;
  std::memset(&block, 0, sizeof block);
  PassThroughHeader& h = block.header;
  h.length = sizeof(PassThroughHeader);
  h.target_id = 1;
  h.cdb_length = kCdbLength;
  h.sense_info_length = kSenseLength;
  h.data_in = 1;
  h.data_transfer_length = kConfigurationBytes;
  h.time_out_value = kTimeoutSeconds;
  h.data_buffer_offset = offsetof(PassThroughBlock, data);
  h.sense_info_offset = offsetof(PassThroughBlock, sense);
  h.cdb[0] = 0x46;  // GET CONFIGURATION
  h.cdb[1] = 0x02;  // RT 2: the header and the one feature named by the start (0, Profile List)
  h.cdb[7] = static_cast<uint8_t>(kConfigurationBytes >> 8);  // allocation length, big-endian
  h.cdb[8] = static_cast<uint8_t>(kConfigurationBytes & 0xFF);
  return block;
}

}  // namespace kova::platform
