#include "core/worker_pool.h"

#include <algorithm>
#include <system_error>

#include "platform/platform.h"
#include "platform/process.h"

namespace kova {

unsigned WorkerPool::threads() {
  if (resolved_ == 0) {
    resolved_ = requested_ != 0 ? requested_ : std::min(platform::process().usable_cpus(), 256u);
    if (resolved_ == 0) resolved_ = 1;
  }
  return resolved_;
}

ThreadPool* WorkerPool::pool() {
  if (!started_) {
    started_ = true;
    if (threads() > 1) {
      try {
        pool_ = std::make_unique<ThreadPool>(resolved_);
      } catch (const std::system_error&) {
        // No threads to be had: every stage runs on the calling thread.
      }
    }
  }
  return pool_.get();
}

}  // namespace kova
