// Entries kept out of a listing by their extension.
#pragma once

#include "core/exclusion_list.h"
#include "core/file_list.h"

namespace kova {

// Removes every entry whose extension matches one of the patterns, pattern
// by pattern.
void apply_exclusions(FileList& list, const ExclusionList& exclusions);

}  // namespace kova
