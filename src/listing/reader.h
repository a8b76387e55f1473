// The directory reader: the entries that match one filespec become file
// records at the end of a file list.
#pragma once

#include <cstdint>
#include <string>

#include "core/color_rules.h"
#include "core/file_list.h"
#include "core/settings.h"
#include "core/worker_pool.h"

namespace kova {

// What the reader needs of the settings, taken once per listing.
struct ReadOptions {
  bool names_only = false;                // no sizes, times or read-only bits needed
  bool show_all = true;                   // read-only, hidden and system entries too
  bool files_only = false;                // no directories
  FileTime file_time = FileTime::kWrite;  // the time shown and sorted by
  bool assign_colors = true;
  uint8_t default_color = 6;
  const ColorRules* rules = nullptr;
  // The run's workers, which read the status of a large folder's entries
  // at once; without them (or with one thread) the status comes with each
  // name, one after another.
  WorkerPool* pool = nullptr;
};
ReadOptions read_options(const Settings& settings, const ColorRules& rules);

struct ReadResult {
  // A name whose first character lies above U+00FF was read: the console
  // must be switched to UTF-8 before it is shown.
  bool wide_names = false;
  // The system's error when the folder could not be read at all (access
  // denied, say); 0 when it was read, or held nothing that matched.
  uint32_t error = 0;
};

ReadResult read_files(const std::string& filespec, const ReadOptions& options, FileList& list);
void assign_ext_color(file_entry& e, const ColorRules& rules, uint8_t default_color);

}  // namespace kova
