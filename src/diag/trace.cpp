#include "diag/trace.h"

#include <cstdarg>
#include <cstdio>

#include "platform/diagnostics.h"
#include "platform/platform.h"

namespace kova {

int trace(const char* format, ...) {
  // On the caller's stack: the control handler may trace from its own thread.
  char buffer[3000];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return 1;
  const size_t len = static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1;
  platform::diag().debug_output(std::string_view(buffer, len));
  return 1;
}

}  // namespace kova
