#include "listing/reader.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "diag/trace.h"
#include "listing/read_rules.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/utf.h"
#include "util/thread_pool.h"
#include "util/wildcard.h"

namespace kova {

namespace {

using platform::FindData;

bool accept(const FindData& d, const ReadOptions& o) { return accept(d.attributes, d.name, o); }

// The part of a record the status gives.
void take_status(file_entry& e, const platform::EntryStatus& s, FileTime shown) {
  e.attrib = static_cast<uint16_t>(s.attributes & 0xFFFF);
  e.ftime = shown == FileTime::kAccess ? s.access_time : shown == FileTime::kCreation ? s.creation_time : s.write_time;
  e.fsize = s.size;
  e.is_dir = static_cast<uint8_t>(e.attrib & platform::kAttrDirectory);
}

// An entry that vanished between the read and the status call is listed
// by its name alone, as a file.
void apply_status(const platform::DirSearch& search, file_entry& e, FileTime shown) {
  const platform::Result<platform::EntryStatus> read = search.read_status(e.c_name());
  platform::EntryStatus s;
  if (read) {
    s = *read;
  } else {
    s.attributes = platform::kAttrArchive | (e.name_len > 0 && e.c_name()[0] == '.' ? platform::kAttrHidden : 0);
  }
  take_status(e, s, shown);
}

// A record of the result's name, its width, colour and open name; not yet
// in the list. d: a FindData or a FoundName.
template <typename Result>
file_entry* make_record(const Result& d, const ReadOptions& options, FileList& list) {
  file_entry* e = list.new_named_entry(d.name);
  if constexpr (std::is_same_v<Result, FindData>) {
    e->set_width(d.name_width);
  } else {
    e->set_width(platform::utf16_width(d.name));
  }
  if (options.assign_colors && options.rules != nullptr) assign_ext_color(*e, *options.rules, options.default_color);
  if (!d.open_name.empty()) list.set_open_name(e, d.open_name);
  return e;
}

// The status calls of a search that read the names first, handed to the
// pool in chunks while the names still arrive, so that they overlap the
// directory read: once the folder has shown itself large enough to gain
// from the pool (2 * kEntriesPerWorker names), or slow enough (the first
// kProbeCalls calls, timed on this thread). A smaller folder, or a run of
// one thread, has them made here at the end. Each record has its own cache
// line, so the workers never share one.
class StatusFeed {
 public:
  StatusFeed(const platform::DirSearch& search, const ReadOptions& options)
      : search_(search), shown_(options.file_time), workers_(options.pool) {
    if (workers_ != nullptr && workers_->single()) workers_ = nullptr;
  }
  StatusFeed(const StatusFeed&) = delete;
  StatusFeed& operator=(const StatusFeed&) = delete;
  // Wait for what is out on the pool even when the read ends by an
  // exception: the tasks point at this feed's search and records.
  ~StatusFeed() {
    if (pool_ != nullptr) wait_quietly();
  }

  void add(file_entry* e) {
    waiting_.push_back(e);
    ++seen_;
    if (pool_ != nullptr) {
      if (waiting_.size() - sent_ >= chunk_) send();
    } else if (workers_ != nullptr) {
      consider();
    }
  }

  // Every record has its status when this returns.
  void finish() {
    if (pool_ != nullptr) {
      send();
      wait();
      return;
    }
    for (size_t i = sent_; i < waiting_.size(); ++i) apply_status(search_, *waiting_[i], shown_);
    waiting_.clear();
    sent_ = 0;
  }

 private:
  void consider() {
    if (!probed_ && seen_ == 2 * kProbeCalls) {
      const auto start = std::chrono::steady_clock::now();
      for (; sent_ < kProbeCalls; ++sent_) apply_status(search_, *waiting_[sent_], shown_);
      slow_ = std::chrono::steady_clock::now() - start > kSlowCall * kProbeCalls;
      probed_ = true;
    }
    if (!probed_ || !(slow_ || seen_ >= 2 * kEntriesPerWorker)) return;
    // The run's pool is started (and the CPUs counted) only now.
    pool_ = workers_->pool();
    workers_ = nullptr;
    if (pool_ == nullptr) return;  // none to be had: this thread makes them all
    chunk_ = slow_ ? kSlowChunk : kStatusChunk;
    send();
  }

  // The records not yet sent, as tasks of at most chunk_ each.
  void send() {
    std::vector<ThreadPool::Task> tasks;
    while (sent_ < waiting_.size()) {
      const size_t end = std::min(waiting_.size(), sent_ + chunk_);
      auto chunk = std::make_shared<std::vector<file_entry*>>(waiting_.begin() + static_cast<ptrdiff_t>(sent_),
                                                              waiting_.begin() + static_cast<ptrdiff_t>(end));
      tasks.emplace_back([this, chunk](unsigned) {
        for (file_entry* e : *chunk) apply_status(search_, *e, shown_);
      });
      sent_ = end;
    }
    pool_->submit_all(tasks);
  }

  void wait() {
    while (!pool_->wait_idle_for(std::chrono::milliseconds(1000))) {
    }
  }
  void wait_quietly() {
    try {
      wait();
    } catch (...) {
    }
  }

  const platform::DirSearch& search_;
  FileTime shown_;
  WorkerPool* workers_;         // until the pool is chosen or refused
  ThreadPool* pool_ = nullptr;  // once chosen
  std::vector<file_entry*> waiting_;
  size_t sent_ = 0;  // waiting_[0, sent_) are done or on the pool
  size_t seen_ = 0;
  size_t chunk_ = kStatusChunk;
  bool probed_ = false;
  bool slow_ = false;
};

// Names first, then the status of those that wait for it (every one of a
// search that defers_status, else the status_pending ones), then the same
// choice of entries as a full search makes, in the order the names came.
// first: a result already taken from the search, or null.
ReadResult read_deferred(platform::DirSearch& search, const ReadOptions& options, FileList& list,
                         FindData* first = nullptr) {
  ReadResult result;
  const bool every = search.defers_status();
  std::vector<file_entry*> records;
  StatusFeed feed(search, options);
  std::vector<bool> wide;
  const auto take = [&](const auto& r, const platform::EntryStatus& status) {
    const bool pending = every || r.status_pending;
    // "." and ".." are folders whatever the entry's type says.
    if ((pending || (r.attributes & platform::kAttrDirectory) != 0) && (r.name == "." || r.name == "..")) return;
    file_entry* e = make_record(r, options, list);
    if (pending) {
      feed.add(e);
    } else {
      take_status(*e, status, options.file_time);
    }
    records.push_back(e);
    wide.push_back(r.wide_first);
  };
  if (first != nullptr) take(*first, *first);
  if (every) {
    // Every status comes afterwards: the names alone, a batch at a time.
    const platform::EntryStatus none;
    for (auto batch = search.next_names(); !batch.empty(); batch = search.next_names()) {
      for (const platform::FoundName& r : batch) take(r, none);
    }
  } else {
    FindData d;
    while (search.next(d)) take(d, d);
  }
  feed.finish();
  for (size_t i = 0; i < records.size(); ++i) {
    file_entry* e = records[i];
    if (!accept(e->attrib, e->filename(), options)) continue;
    if (wide[i]) result.wide_names = true;
    list.append(e);
  }
  return result;
}

}  // namespace

ReadOptions read_options(const Settings& settings, const ColorRules& rules) {
  ReadOptions o;
  // A batch listing that shows every entry by name needs no status call per
  // entry; everything else reads sizes, times and the read-only bit.
  const SortKey key = sort_key(settings);
  o.names_only = settings.batch != 0 && settings.show_all != 0 && key != SortKey::kSize && key != SortKey::kDate;
  o.show_all = settings.show_all != 0;
  o.files_only = files_only(settings);
  o.file_time = file_time(settings);
  o.assign_colors = settings.color != 0;
  o.default_color = settings.colordefalt;
  o.rules = &rules;
  return o;
}

void assign_ext_color(file_entry& e, const ColorRules& rules, uint8_t default_color) {
  const std::string_view ext = e.ext();
  for (uint32_t i = 0; i < rules.ext_rule_count; ++i) {
    if (wildcard_match(ext, rules.ext_color_rules[i].pattern)) {
      e.ext_color = rules.ext_color_rules[i].color;
      return;
    }
  }
  e.ext_color = default_color;
}

ReadResult read_files(const std::string& filespec, const ReadOptions& options, FileList& list) {
  ReadResult result;
  const auto detail = options.names_only                                   ? platform::FindDetail::kNamesAndTypes
                      : options.pool != nullptr && !options.pool->single() ? platform::FindDetail::kNamesThenStatus
                                                                           : platform::FindDetail::kFull;
  const platform::FindStart search = platform::fs().find_first(filespec, detail);
  if (!search) {
    if (platform::conversion_failed(search.error())) {
      trace("%s: a2u failed: %u\n", filespec.c_str(), platform::conversion_error(search.error()));
    } else if (search.error() != platform::kErrorFileNotFound) {
      // Not "nothing matched": the folder itself could not be read, and an
      // empty listing would pass that off as a fact.
      result.error = search.error();
    }
    return result;
  }

  if ((*search)->defers_status()) return read_deferred(**search, options, list);
  // Where the folder records no types (network and FUSE file systems), the
  // status calls of a names-only listing go to the pool as they would for
  // a long listing, not one after another.
  if (options.names_only && options.pool != nullptr && !options.pool->single()) (*search)->defer_unknown_types();

  FindData d;
  while ((*search)->next(d)) {
    if (d.status_pending) {
      const ReadResult rest = read_deferred(**search, options, list, &d);
      result.wide_names |= rest.wide_names;
      break;
    }
    if (!accept(d, options)) continue;
    file_entry* e = make_record(d, options, list);
    take_status(*e, d, options.file_time);
    if (d.wide_first) result.wide_names = true;
    list.append(e);
  }
  return result;
}

}  // namespace kova
