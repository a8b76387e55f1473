// POSIX times to Windows file times: every time the system can hold maps
// into the range a file time holds, without overflow on the way.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <cstdint>

#include "platform/posix/file_times.h"

namespace kova::platform::posix {
namespace {

TEST(PosixFileTimes, TimesOutsideTheFileTimeRangeAreClamped) {
  struct Case {
    int64_t sec;
    int64_t nsec;
    uint64_t ticks;
  };
  const Case cases[] = {
      {0, 0, 116444736000000000ULL},                // 1970
      {1, 500, 116444736010000005ULL},              // ticks of 100 ns
      {-11644473600LL, 0, 0},                       // 1601-01-01, the first tick
      {-11644473601LL, 0, 0},                       // before 1601: 1601, not the newest
      {INT64_MIN, 0, 0},                            // year -292 billion
      {-1000000000000LL, 0, 0},                     // year -29719
      {1000000000000LL, 0, 0x7FFFFFFFFFFFFFFFULL},  // year 33658: the last tick
      {INT64_MAX, 999999999, 0x7FFFFFFFFFFFFFFFULL},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_file_time(c.sec, c.nsec), c.ticks) << c.sec;
  }
}

}  // namespace
}  // namespace kova::platform::posix
#endif
