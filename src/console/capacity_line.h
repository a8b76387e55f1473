// The line with a volume's capacity and free space that closes the
// listing's footer and the tree report alike.
#pragma once

#include "console/output.h"
#include "core/volume_info.h"

namespace kova {

void display_disk_space(const Output& out, const VolumeInfo& volume);

}  // namespace kova
