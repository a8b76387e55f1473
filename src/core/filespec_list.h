// The filespecs of the run and the directory group being listed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kova {

struct FilespecState {
  std::vector<std::string> filespec_list;  // at most kMaxFilespecs, resolved
  uint32_t filespec_count = 0;
  uint32_t group_first = 0;
  uint32_t group_last = 0;
  std::string spec_dir;  // the group's directory, separator included
  uint32_t spec_dir_len = 0;
};

}  // namespace kova
