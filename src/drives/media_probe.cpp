#include "drives/media_probe.h"

#include "platform/mmc_request.h"
#include "platform/platform.h"

namespace kova {

namespace {

struct MediaProfile {
  int profile;
  std::string_view name;
};

// Searched from the top; the row of 0 ends it and names everything else.
constexpr MediaProfile kMediaProfiles[] = {
    {0x08, "CDROM"},     {0x09, "CDR"},       {0x0A, "CDRW"},      {0x10, "DVDROM"},   {0x11, "DVDR"},
    {0x12, "DVDRAM"},    {0x13, "DVD-RWOvr"}, {0x14, "DVD-RWSeq"}, {0x15, "DVD-R_DL"}, {0x16, "DVD-R_DL"},
    {0x1A, "DVD+RW"},    {0x1B, "DVD+R"},     {0x2A, "DVD+RW_DL"}, {0x2B, "DVD+R_DL"}, {0x40, "BluRayRom"},
    {0x41, "BluRayBDR"}, {0x42, "BluRayRRM"}, {0x43, "BluRayRE"},  {0x50, "HDDVDROM"}, {0x51, "HDDVDR"},
    {0x52, "HDDVDRAM"},  {0, "Unknown"},
};

}  // namespace

int query_media_profile(const platform::Result<std::vector<uint8_t>>& answer) {
  if (!answer) return -static_cast<int>(answer.error());
  // The low byte only: the table's numbers all fit in it, and the report
  // has always matched on it.
  if (answer->size() <= platform::kProfileByte) return 0;
  return (*answer)[platform::kProfileByte];
}

std::string_view media_profile_name(int profile) {
  for (const MediaProfile& row : kMediaProfiles) {
    if (row.profile == 0 || row.profile == profile) return row.name;
  }
  return "Unknown";
}

std::string_view optical_media_name(const std::string& root) {
  return media_profile_name(query_media_profile(platform::devices().get_configuration(root)));
}

}  // namespace kova
