// What the two directory readers (full records and names alone) share:
// which results a listing takes, and when the status calls of a folder go
// to the pool.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "listing/reader.h"
#include "platform/file_system.h"

namespace kova {

// Starting a worker costs about as much as a few hundred status calls, so
// each worker must have at least this many entries to read; a folder with
// too few for two workers is read on the main thread alone
// (bench/run_status_bench.sh measured it).
inline constexpr size_t kEntriesPerWorker = 500;
// Entries a worker takes at a time.
inline constexpr size_t kStatusChunk = 256;
// A status call slower than this on average is a round trip to a server
// (NFS, SMB, a FUSE daemon), not a lookup in the cache (a few microseconds):
// the main thread times the first kProbeCalls, and a folder whose calls are
// that slow gains from every thread down to a few dozen entries, each
// worker taking kSlowChunk at a time.
inline constexpr auto kSlowCall = std::chrono::microseconds(100);
inline constexpr size_t kProbeCalls = 8;
inline constexpr size_t kSlowChunk = 16;

// Whether a listing takes a result with these attributes and this name:
// read-only, hidden and system entries only when showing all, no volume
// label, no folder when listing files only, never "." or "..".
inline bool accept(uint32_t a, std::string_view name, const ReadOptions& o) {
  if (!o.show_all && (a & (platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem)) != 0) {
    return false;
  }
  if ((a & platform::kAttrVolume) != 0) return false;
  if ((a & platform::kAttrDirectory) != 0) {
    if (o.files_only) return false;
    if (name == "." || name == "..") return false;
  }
  return true;
}

}  // namespace kova
