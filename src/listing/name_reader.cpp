#include "listing/name_reader.h"

#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "diag/trace.h"
#include "listing/read_rules.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "util/parallel_for.h"
#include "util/wildcard.h"

namespace kova {

namespace {

bool excluded(std::string_view name, const ExclusionList& exclusions) {
  if (exclusions.count == 0) return false;
  const std::string_view ext = name_extension(name);
  for (int32_t p = 0; p < exclusions.count; ++p) {
    if (wildcard_match(ext, exclusions.pattern(p))) return true;
  }
  return false;
}

// An entry whose status waits for read_status.
struct Waiting {
  size_t index;  // in the name list
  bool wide;
  bool excluded;
};

// The attributes of an entry that waited; one that vanished meanwhile is
// listed by its name alone, as a file.
uint32_t status_attributes(const platform::DirSearch& search, const char* name) {
  const platform::Result<platform::EntryStatus> read = search.read_status(name);
  if (read) return read->attributes;
  return platform::kAttrArchive | (name[0] == '.' ? platform::kAttrHidden : 0);
}

// The status calls of the entries that waited: on the pool for enough of
// them, else one after another.
std::vector<uint32_t> read_attributes(const platform::DirSearch& search, const std::vector<Waiting>& waiting,
                                      const NameList& list, WorkerPool* workers) {
  std::vector<uint32_t> attrs(waiting.size());
  size_t done = 0;
  bool slow = false;
  if (workers != nullptr && !workers->single() && waiting.size() > 2 * kProbeCalls) {
    const auto start = std::chrono::steady_clock::now();
    for (; done < kProbeCalls; ++done) attrs[done] = status_attributes(search, list.name_at(waiting[done].index));
    slow = std::chrono::steady_clock::now() - start > kSlowCall * kProbeCalls;
  }
  const size_t left = waiting.size() - done;
  const size_t useful = left / (slow ? kSlowChunk : kEntriesPerWorker);
  ThreadPool* pool = useful > 1 && workers != nullptr ? workers->pool() : nullptr;
  const auto body = [&](size_t begin, size_t end) {
    for (size_t i = done + begin; i < done + end; ++i)
      attrs[i] = status_attributes(search, list.name_at(waiting[i].index));
  };
  if (pool != nullptr) {
    const unsigned n = useful < pool->size() ? static_cast<unsigned>(useful) : pool->size();
    parallel_for(*pool, left, slow ? kSlowChunk : kStatusChunk, body, n);
  } else {
    body(0, left);
  }
  return attrs;
}

}  // namespace

ReadResult read_names(const std::string& filespec, const ReadOptions& options, const ExclusionList& exclusions,
                      NameList& list) {
  ReadResult result;
  const platform::FindStart found = platform::fs().find_first(filespec, platform::FindDetail::kNamesAndTypes);
  if (!found) {
    if (platform::conversion_failed(found.error())) {
      trace("%s: a2u failed: %u\n", filespec.c_str(), platform::conversion_error(found.error()));
    } else if (found.error() != platform::kErrorFileNotFound) {
      // Not "nothing matched": the folder itself could not be read.
      result.error = found.error();
    }
    return result;
  }
  platform::DirSearch& search = **found;
  // Only folders first, or no folders, need an entry's folder bit (a
  // listing of every entry needs nothing else of its status): where the
  // folder records no types, the status waits until the names are in, and
  // is then read only when needed.
  const bool need_status = list.order().dir_first || options.files_only || !options.show_all;
  search.defer_unknown_types();
  // Nor is whether a link leads to a folder worth a call then.
  if (!need_status) search.leave_link_targets();
  const bool every = search.defers_status();
  std::vector<Waiting> waiting;
  for (auto batch = search.next_names(); !batch.empty(); batch = search.next_names()) {
    for (const platform::FoundName& d : batch) {
      if (every || d.status_pending) {
        // "." and ".." are folders whatever the entry's type says.
        if (d.name == "." || d.name == "..") continue;
        waiting.push_back({list.added(), d.wide_first, excluded(d.name, exclusions)});
        list.add(d.name, false);
        continue;
      }
      if (!accept(d.attributes, d.name, options)) continue;
      // A name that is left out still sets the output encoding, as in a
      // listing that filters its records after the read.
      if (d.wide_first) result.wide_names = true;
      if (excluded(d.name, exclusions)) continue;
      list.add(d.name, (d.attributes & platform::kAttrDirectory) != 0);
    }
  }
  if (waiting.empty()) return result;

  std::vector<uint32_t> attrs;
  if (need_status) attrs = read_attributes(search, waiting, list, options.pool);
  for (size_t i = 0; i < waiting.size(); ++i) {
    const Waiting& w = waiting[i];
    const uint32_t a = need_status ? attrs[i] : platform::kAttrArchive;
    if (!accept(a, list.name_at(w.index), options)) {
      list.drop(w.index);
      continue;
    }
    if (w.wide) result.wide_names = true;
    list.set_dir(w.index, (a & platform::kAttrDirectory) != 0);
    if (w.excluded) list.drop(w.index);
  }
  return result;
}

}  // namespace kova
