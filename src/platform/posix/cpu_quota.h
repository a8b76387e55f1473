// The CPUs a process may use on Linux: its affinity mask and the CPU quota
// of its cgroup, whichever allows fewer.
#pragma once

#include <optional>
#include <string_view>

namespace kova::platform::posix {

// The whole CPUs a cgroup v2 "cpu.max" text allows ("quota period", or
// "max period" for no limit): the quota over the period, rounded up, at
// least 1; nullopt for no limit or a text that is not of that form.
std::optional<unsigned> cpus_of_cpu_max(std::string_view text);

// The cgroup path of a /proc/self/cgroup text: the "0::" line of the
// unified hierarchy; empty when there is none.
std::string_view unified_cgroup_path(std::string_view proc_self_cgroup);

// The process's usable CPUs, at least 1.
unsigned usable_cpus();

}  // namespace kova::platform::posix
