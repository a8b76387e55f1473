// The target lines of the one-column format: under a file entry that is a
// reparse point, the final path that opening it reaches; under a shortcut,
// the target it holds.
#pragma once

#include <string>
#include <string_view>

#include "console/output.h"
#include "core/file_list.h"
#include "core/settings.h"
#include "platform/file_system.h"
#include "platform/links.h"

namespace kova {

// Whether an entry gets target lines: a file that is a reparse point or a
// shortcut.
inline bool has_target_lines(const file_entry& e) {
  return e.is_dir == 0 && ((e.attrib & platform::kAttrReparse) != 0 || e.is_shortcut != 0);
}

// Prints the lines an entry gets, the reparse line before the shortcut
// line; a directory gets none. dir is the entry's directory as the listing
// names it (separator included), open_name the name that opens it.
void print_target_lines(const Output& out, const file_entry& e, const Settings& settings, std::string_view dir,
                        std::string_view open_name);

// The text a shortcut line shows: the target path, or what follows "/e,"
// in the arguments (a file manager window) with one pair of quotes
// removed.
std::string shortcut_text(const platform::ShortcutTarget& target);

}  // namespace kova
