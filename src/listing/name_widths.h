// The columns each name takes on a UTF-8 terminal, for the layout and the
// cells: a wide character takes two, a combining mark none.
#pragma once

#include "core/file_list.h"
#include "core/worker_pool.h"

namespace kova {

// Sets every entry's name_width to its terminal columns; a large sorted
// list on the pool, when workers are given.
void take_terminal_widths(FileList& list, WorkerPool* workers = nullptr);

}  // namespace kova
