// The GET CONFIGURATION request block, byte by byte as a 64-bit Windows
// process sends it.
#include "platform/mmc_request.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

namespace kova::platform {
namespace {

TEST(MmcRequest, BlockLayout) {
  const PassThroughBlock block = get_configuration_block();
  // The data area ends at 604; what follows is the structure's padding.
  ASSERT_GE(sizeof block, 604u);
  std::vector<uint8_t> bytes(604);
  std::memcpy(bytes.data(), &block, bytes.size());
  // Every byte not listed is zero.
  const std::map<size_t, uint8_t> set = {
      {0, 56},    {1, 0},      // Length
      {4, 1},                  // TargetId
      {6, 10},                 // CdbLength
      {7, 24},                 // SenseInfoLength
      {8, 1},                  // DataIn
      {12, 192},               // DataTransferLength, little-endian
      {16, 10},                // TimeOutValue
      {24, 92},                // DataBufferOffset (8 bytes)
      {32, 60},                // SenseInfoOffset
      {36, 0x46}, {37, 0x02},  // GET CONFIGURATION, RT 2, start feature 0
      {43, 0x00}, {44, 0xC0},  // allocation length 192, big-endian
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto it = set.find(i);
    EXPECT_EQ(bytes[i], it == set.end() ? 0 : it->second) << "offset " << i;
  }
  EXPECT_EQ(kPassThroughOutput, 92u + 192u);
}

}  // namespace
}  // namespace kova::platform
