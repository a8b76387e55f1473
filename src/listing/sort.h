// Ordering the file list: one stable sort of an array of keys per part,
// directories first as a split ahead of it.
#pragma once

#include <cstddef>

#include "core/file_list.h"
#include "core/settings.h"

namespace kova {

using entry_comparator = int (*)(const file_entry* a, const file_entry* b);

int compare_ext(const file_entry* a, const file_entry* b);
int compare_name(const file_entry* a, const file_entry* b);
int compare_size(const file_entry* a, const file_entry* b);
int compare_time(const file_entry* a, const file_entry* b);
int compare_dir_first(const file_entry* a, const file_entry* b);

// Orders the list by the sort key of settings, reversed on request, with
// the directories first when dir_first is on.
void sort_files(FileList& list, const Settings& settings);

}  // namespace kova
