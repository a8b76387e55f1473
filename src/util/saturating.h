// Sums of sizes that stop at the largest value instead of wrapping: sparse
// files can claim more than 2^64 bytes between them, and a total that
// wrapped would show a small number, a lie.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>

namespace kova {

inline constexpr uint64_t kMaxTotal = std::numeric_limits<uint64_t>::max();

inline uint64_t add_saturated(uint64_t a, uint64_t b) {
  uint64_t sum = 0;
  return __builtin_add_overflow(a, b, &sum) ? kMaxTotal : sum;
}

// The same on a sum that other threads add to meanwhile.
inline void add_saturated(std::atomic_ref<uint64_t> sum, uint64_t b) {
  uint64_t now = sum.load(std::memory_order_relaxed);
  while (!sum.compare_exchange_weak(now, add_saturated(now, b), std::memory_order_relaxed)) {
  }
}

}  // namespace kova
