// The optical media probe: what the reply of a drive becomes, and the
// profile table.
#include "drives/media_probe.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/mmc_request.h"

namespace kova {
namespace {

std::vector<uint8_t> answer_with_profile(uint8_t high, uint8_t low) {
  std::vector<uint8_t> r(platform::kConfigurationBytes, 0);
  r[12] = high;
  r[13] = low;
  return r;
}

TEST(MediaProbe, ProfileOfAReply) {
  EXPECT_EQ(query_media_profile(answer_with_profile(0x00, 0x1A)), 0x1A);
  EXPECT_EQ(query_media_profile(answer_with_profile(0x01, 0x08)), 0x08) << "the low byte only";
  EXPECT_EQ(query_media_profile(platform::Error{5}), -5) << "refused storage request";
  // A failed command or a check condition comes back as zeros.
  EXPECT_EQ(query_media_profile(answer_with_profile(0, 0)), 0);
  EXPECT_EQ(query_media_profile(std::vector<uint8_t>(13, 0x08)), 0) << "no profile byte";
}

TEST(MediaProbe, ProfileNames) {
  const struct {
    int profile;
    const char* name;
  } cases[] = {
      {0x08, "CDROM"}, {0x0A, "CDRW"},     {0x13, "DVD-RWOvr"}, {0x15, "DVD-R_DL"}, {0x16, "DVD-R_DL"},
      {0x1B, "DVD+R"}, {0x2B, "DVD+R_DL"}, {0x43, "BluRayRE"},  {0x52, "HDDVDRAM"}, {0x0108, "Unknown"},
      {0, "Unknown"},  {-5, "Unknown"},    {0x99, "Unknown"},   {0x17, "Unknown"},
  };
  for (const auto& c : cases) EXPECT_EQ(media_profile_name(c.profile), c.name) << c.profile;
  EXPECT_EQ(media_profile_name(query_media_profile(answer_with_profile(0x01, 0x08))), "CDROM");
}

}  // namespace
}  // namespace kova
