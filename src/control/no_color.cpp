#include "control/no_color.h"

#include "core/run_state.h"
#include "platform/platform.h"
#include "platform/process.h"

namespace kova {

void apply_no_color(RunState& state) {
  const auto value = platform::process().get_env("NO_COLOR");
  // A dumb terminal shows escape sequences as text: no colour either.
  const auto term = platform::process().get_env("TERM");
  state.no_color_requested = (value.has_value() && !value->empty()) || (term.has_value() && *term == "dumb");
  if (state.no_color_requested) state.settings.color = 0;
}

}  // namespace kova
