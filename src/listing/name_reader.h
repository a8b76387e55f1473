// The directory reader of a listing that shows names alone: the entries
// that match one filespec go to the end of a name list, the excluded
// extensions left out as they come.
#pragma once

#include <string>

#include "core/exclusion_list.h"
#include "listing/name_list.h"
#include "listing/reader.h"

namespace kova {

// The same entries, in the same order, as read_files and apply_exclusions
// leave for options; an entry whose type the folder does not record has
// its status read (on the pool, for many) only where the listing needs
// its folder bit: folders first, or no folders.
ReadResult read_names(const std::string& filespec, const ReadOptions& options, const ExclusionList& exclusions,
                      NameList& list);

}  // namespace kova
