#include "listing/render_ahead.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>

#include "console/output.h"
#include "core/console_state.h"
#include "core/listing_state.h"
#include "listing/targets.h"
#include "util/thread_pool.h"

namespace kova {

namespace {

// About as many cells a range: each range's bytes fit the cache, and a
// million entries make some hundreds of ranges to share.
constexpr uint32_t kCellsPerRange = 2048;
// Ranges rendered ahead of the one being written, a thread: what the
// listing holds at once stays a few megabytes however long it is.
constexpr size_t kAheadPerThread = 2;

// One range of lines: its bytes, its own time cache, the target lines left
// for the writer and what went wrong, if anything did.
struct Range {
  OutputState out;
  ListingState cache;
  std::vector<HeldTarget> targets;
  std::exception_ptr failure;
  bool done = false;
};

class RenderAhead {
 public:
  RenderAhead(const ListingPage& page, uint32_t lines, uint32_t cells_per_line, const LineRenderer& render,
              ThreadPool& pool)
      : page_(page),
        render_(render),
        pool_(pool),
        lines_(lines),
        per_range_(cells_per_line == 0 || cells_per_line >= kCellsPerRange ? 1 : kCellsPerRange / cells_per_line),
        ranges_((lines + per_range_ - 1) / per_range_),
        window_(kAheadPerThread * pool.size()) {
    for (Range& r : ranges_) {
      r.out.utf8 = true;
      r.out.held = true;
      r.cache = page.context.state;
    }
  }
  RenderAhead(const RenderAhead&) = delete;
  RenderAhead& operator=(const RenderAhead&) = delete;

  // The workers stop taking ranges and are waited for, also when a write
  // failed: they use what this object holds.
  ~RenderAhead() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    done_.notify_all();
    room_.notify_all();
    try {
      while (!pool_.wait_idle_for(std::chrono::milliseconds(1000))) {
      }
    } catch (...) {
      // The tasks keep what they throw in their range; nothing else runs.
    }
  }

  void run() {
    const size_t helpers = std::min<size_t>(pool_.size() - 1, ranges_.size() - 1);
    for (size_t t = 0; t < helpers; ++t) {
      pool_.submit([this](unsigned) {
        for (size_t k; (k = claim(true)) != kNone;) render(k);
      });
    }
    for (size_t i = 0; i < ranges_.size(); ++i) {
      wait_for(i);
      write(ranges_[i]);
      // The buffer goes to the next range a thread takes: the listing
      // holds as many as are in flight, however many ranges it has.
      std::string buffer;
      buffer.swap(ranges_[i].out.out);
      buffer.clear();
      ranges_[i] = Range{};
      bool wake = false;
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        spare_.push_back(std::move(buffer));
        written_ = i + 1;
        wake = workers_waiting_ > 0;
      }
      // One range more may be taken now: one waiting worker is enough.
      if (wake) room_.notify_one();
    }
  }

 private:
  static constexpr size_t kNone = ~size_t{0};

  // The next range to render, or kNone when all are taken; a worker waits
  // while the writer is far behind, the writer never does.
  size_t claim(bool wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      if (stopping_ || next_ == ranges_.size()) return kNone;
      if (next_ < written_ + window_) {
        if (!spare_.empty()) {
          ranges_[next_].out.out.swap(spare_.back());
          spare_.pop_back();
        }
        return next_++;
      }
      if (!wait) return kNone;
      ++workers_waiting_;
      room_.wait(lock);
      --workers_waiting_;
    }
  }

  void render(size_t k) {
    Range& r = ranges_[k];
    try {
      const ListingContext context{page_.context.settings, page_.context.line_drawing, page_.context.columns, r.cache,
                                   page_.context.out.held_into(r.out)};
      const uint32_t first = static_cast<uint32_t>(k) * per_range_;
      const uint32_t end = first + per_range_ < lines_ ? first + per_range_ : lines_;
      render_(context, &r.targets, first, end);
    } catch (...) {
      r.failure = std::current_exception();
    }
    bool wake = false;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      r.done = true;
      wake = writer_waits_for_ == k;
    }
    if (wake) done_.notify_one();
  }

  // The writer renders ranges itself until range i is done.
  void wait_for(size_t i) {
    for (;;) {
      std::unique_lock<std::mutex> lock(mutex_);
      if (ranges_[i].done) return;
      lock.unlock();
      const size_t k = claim(false);
      if (k != kNone) {
        render(k);
        continue;
      }
      lock.lock();
      writer_waits_for_ = i;
      done_.wait(lock, [this, i] { return ranges_[i].done; });
      writer_waits_for_ = kNone;
      return;
    }
  }

  void write(const Range& r) const {
    if (r.failure) std::rethrow_exception(r.failure);
    const Output& out = page_.context.out;
    const std::string_view bytes = r.out.out;
    size_t at = 0;
    for (const HeldTarget& t : r.targets) {
      out.put_rendered(bytes.substr(at, t.at - at));
      at = t.at;
      print_target_lines(out, *t.entry, page_.context.settings, page_.dir, page_.list.open_name(*t.entry));
    }
    out.put_rendered(bytes.substr(at));
  }

  const ListingPage& page_;
  const LineRenderer& render_;
  ThreadPool& pool_;
  const uint32_t lines_;
  const uint32_t per_range_;
  std::vector<Range> ranges_;
  const size_t window_;

  std::mutex mutex_;
  // Each side is woken only when it waits, and only for what it waits
  // for: a broadcast a range woke every thread hundreds of times a listing.
  std::condition_variable done_;  // the writer, for the range it writes next
  std::condition_variable room_;  // workers, for a range they may take
  size_t writer_waits_for_ = kNone;
  size_t workers_waiting_ = 0;
  size_t next_ = 0;     // the first range no thread has taken
  size_t written_ = 0;  // ranges written so far
  bool stopping_ = false;
  std::vector<std::string> spare_;  // buffers of written ranges, emptied
};

}  // namespace

bool may_render_ahead(const ListingContext& context, size_t entries) {
  if (entries < kRenderAheadFrom || context.pool == nullptr || context.pool->single()) return false;
  const Output& out = context.out;
  // Colour goes segment by segment to the console driver, and a console
  // that pauses must count each line as it is shown: both stay in step
  // with the screen on this thread. A console not yet in UTF-8 may switch
  // to it at any name.
  if (out.color() || !out.utf8_output() || out.may_pause() || out.write_failed()) return false;
  const ThreadPool* pool = context.pool->pool();
  return pool != nullptr && pool->size() > 1;
}

void render_lines(const ListingPage& page, uint32_t lines, uint32_t cells_per_line, const LineRenderer& render) {
  const ListingContext& context = page.context;
  if (!may_render_ahead(context, static_cast<size_t>(page.list.size()))) {
    render(context, nullptr, 0, lines);
    return;
  }
  RenderAhead(page, lines, cells_per_line, render, *context.pool->pool()).run();
  // A plain console takes a change of its window at each line's end; the
  // lines written here take it once.
  if (!context.out.is_redirected()) context.out.driver().take_screen_change();
}

}  // namespace kova
