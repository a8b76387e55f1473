// The run's output routing as a view over the run's state: control owns
// that state and hands the view to whatever writes.
#pragma once

#include "console/output.h"
#include "core/run_state.h"

namespace kova {

inline Output run_output() { return {run().output, run().console, run().settings}; }

}  // namespace kova
