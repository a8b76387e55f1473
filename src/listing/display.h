// The listing of one directory group: header, cells, footer.
#pragma once

#include <string>

#include "core/file_list.h"
#include "core/volume_info.h"
#include "listing/context.h"

namespace kova {

// Prints the listing of one directory group: the list as read, excluded
// and sorted, the group's directory and its volume.
void display_files(const ListingContext& context, const FileList& list, const std::string& dir,
                   const VolumeInfo& volume);

}  // namespace kova
