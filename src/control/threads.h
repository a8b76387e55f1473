// How many threads a run may use for the work that gains from them.
#pragma once

namespace kova {

// KOVA_THREADS when it is a number from 1 up (1: everything on the main
// thread; at most 256), else 0: as many as the CPUs the process may use
// (its affinity and CPU quota), which the work that needs them asks the
// system for (a listing of a small folder never does).
unsigned worker_threads();

}  // namespace kova
