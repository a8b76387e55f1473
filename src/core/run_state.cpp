/*
 * Holds the pointer run() dereferences, so install_run_state must come before any run() call.
 */
#include "core/run_state.h"

namespace kova {

namespace detail {
RunState* g_run_state = nullptr;
}

void install_run_state(RunState* state) { detail::g_run_state = state; }

}  // namespace kova
