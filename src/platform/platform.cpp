/*
 * Holds the process-wide Platform, whose pointers stay null until install copies one in.
 */
#include "platform/platform.h"

namespace kova::platform {

namespace {
Platform g_current;
}

Platform& current() { return g_current; }
void install(const Platform& p) { g_current = p; }

}  // namespace kova::platform
