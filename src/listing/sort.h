// Ordering the file list: one stable sort of an array of keys per part,
// directories first as a split ahead of it.
#pragma once

#include <cstddef>

#include "core/file_list.h"
#include "core/settings.h"
#include "core/worker_pool.h"

namespace kova {

// The name order (case folded, by the key beside the record first): the
// ties of every extension part break by it.
int compare_name(const file_entry* a, const file_entry* b);

// Orders the list by the sort key of settings, reversed on request, with
// the directories first when dir_first is on; a large list on the pool,
// when one is given, into the same order.
void sort_files(FileList& list, const Settings& settings, WorkerPool* workers = nullptr);

}  // namespace kova
