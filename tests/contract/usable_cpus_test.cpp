// The CPUs a process may use, on the real backend: its affinity mask
// narrows the answer on both systems; on Linux the cgroup quota too.
#include <gtest/gtest.h>

#include <thread>

#include "contract/backends.h"
#include "platform/process.h"

#ifndef _WIN32
#include <sched.h>

#include "platform/posix/cpu_quota.h"
#endif

namespace kova::contract {
namespace {

TEST(UsableCpus, AtLeastOneAndNoMoreThanTheMachineHas) {
  RealPlatform real;
  const unsigned n = real.process->usable_cpus();
  EXPECT_GE(n, 1u);
  const unsigned machine = std::thread::hardware_concurrency();
  if (machine != 0) {
    EXPECT_LE(n, machine);
  }
}

#ifdef _WIN32
TEST(UsableCpus, FollowTheProcessAffinityMask) {
  RealPlatform real;
  DWORD_PTR process_mask = 0, system_mask = 0;
  ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask));
  if ((system_mask & (system_mask - 1)) == 0) GTEST_SKIP() << "one CPU: no narrower mask to set";
  const DWORD_PTR lowest = system_mask & (~system_mask + 1);
  ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), lowest | (lowest << 1 & system_mask)));
  const unsigned n = real.process->usable_cpus();
  SetProcessAffinityMask(GetCurrentProcess(), process_mask);
  EXPECT_EQ(n, (lowest << 1 & system_mask) != 0 ? 2u : 1u);
}
#else
// sched_setaffinity(0) sets the calling thread's mask, which is what the
// backend reads: the test narrows it to one CPU and back.
TEST(UsableCpus, FollowTheAffinityMask) {
  RealPlatform real;
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  int first = 0;
  while (first < CPU_SETSIZE && !CPU_ISSET(first, &saved)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const unsigned n = real.process->usable_cpus();
  sched_setaffinity(0, sizeof saved, &saved);
  EXPECT_EQ(n, 1u);
}

TEST(UsableCpus, CgroupQuotaInWholeCpusRoundedUp) {
  using platform::posix::cpus_of_cpu_max;
  struct Case {
    const char* text;
    std::optional<unsigned> want;
  } cases[] = {
      {"max 100000\n", std::nullopt},
      {"200000 100000\n", 2u},
      {"150000 100000", 2u},
      {"50000 100000\n", 1u},
      {"1 100000\n", 1u},
      {"100000 0\n", std::nullopt},
      {"", std::nullopt},
      {"abc 100000", std::nullopt},
      {"100000", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(cpus_of_cpu_max(c.text), c.want) << c.text;
}

TEST(UsableCpus, UnifiedCgroupLine) {
  using platform::posix::unified_cgroup_path;
  EXPECT_EQ(unified_cgroup_path("0::/user.slice/a.scope\n"), "/user.slice/a.scope");
  EXPECT_EQ(unified_cgroup_path("12:cpu,cpuacct:/x\n0::/\n"), "/");
  EXPECT_EQ(unified_cgroup_path("12:cpu:/x\n"), "");
}
#endif

}  // namespace
}  // namespace kova::contract
