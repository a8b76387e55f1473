/*
 * Drops list entries by extension, one pass per pattern, so later patterns test only what earlier
 * ones left.
 */
#include "listing/exclusions.h"

#include <string_view>

#include "util/wildcard.h"

namespace kova {

void apply_exclusions(FileList& list, const ExclusionList& exclusions) {
  for (int32_t p = 0; p < exclusions.count; ++p) {
    const std::string_view pattern = exclusions.pattern(p);
    list.remove_if([&](const file_entry& e) { return wildcard_match(e.ext(), pattern); });
  }
}

}  // namespace kova
