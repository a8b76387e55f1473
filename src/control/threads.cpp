/*
 * Reads a thread count from the environment, where anything but plain decimal digits counts as
 * unset.
 */
#include "control/threads.h"

#include <string>

#include "platform/platform.h"
#include "platform/process.h"

namespace kova {

namespace {

constexpr unsigned kMaxThreads = 256;

}  // namespace

unsigned worker_threads() {
  constexpr unsigned kFallback = 0;  // as many as the machine has
  const auto value = platform::process().get_env("KOVA_THREADS");
  // Four digits at most keep n below 10,000, so it cannot overflow: "0256" gives 256, "00256" the
  // fallback.
  if (!value || value->empty() || value->size() > 4) return kFallback;
  unsigned n = 0;
  for (char c : *value) {
    if (c < '0' || c > '9') return kFallback;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  if (n == 0) return kFallback;
  return n < kMaxThreads ? n : kMaxThreads;
}

}  // namespace kova
