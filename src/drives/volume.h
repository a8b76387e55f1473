// The volume that holds a path: label, file system, cluster size, totals.
#pragma once

#include <string>

#include "core/volume_info.h"

namespace kova {

// Asks the platform about the volume of path. When the label and
// file-system query fails the label is "undefined" (label_read false); the
// cluster size and byte totals are filled in either case (4096 and zeros
// when they cannot be read).
VolumeInfo query_volume(const std::string& path);

}  // namespace kova
