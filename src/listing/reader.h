// The directory reader: the entries that match one filespec become file
// records at the end of the file list.
#pragma once

#include <cstdint>

namespace kova {

struct file_entry;

void read_files(uint32_t index);
void assign_ext_color(file_entry& e);

}  // namespace kova
