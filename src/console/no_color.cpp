/*
 * Switches colour mode off when NO_COLOR holds a non-empty value, and keeps that finding apart
 * from the setting, which may change later.
 */
#include "console/no_color.h"

#include "control/settings.h"
#include "platform/platform.h"
#include "platform/process.h"

namespace kova {

namespace {
bool g_requested = false;
}

void apply_no_color() {
  const auto value = platform::process().get_env("NO_COLOR");
  g_requested = value.has_value() && !value->empty();
  if (g_requested) settings.color = 0;
}

bool no_color_requested() { return g_requested; }

}  // namespace kova
