#include "drives/volume.h"

// Placeholder until the volume query lands.
namespace kova {

VolumeInfo volume_info;

bool get_volume_info(const std::string& /*path*/) {
  volume_info = VolumeInfo{};
  return false;
}

}  // namespace kova
