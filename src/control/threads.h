// How many threads a run may use for the work that gains from them.
#pragma once

namespace kova {

// KOVA_THREADS when it is a number from 1 up (1: everything on the main
// thread; at most 256), else the machine's hardware threads.
unsigned worker_threads();

}  // namespace kova
