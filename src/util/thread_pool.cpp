/*
 * Workers sleep until a task is queued, run it outside the lock, then lower a count that the
 * waiting owner watches. One mutex guards the queue, that count, the stop flag and the first
 * stored exception.
 */
#include "util/thread_pool.h"

#include <utility>

namespace kova {

ThreadPool::ThreadPool(unsigned threads) {
  if (threads == 0) threads = 1;
  workers_.reserve(threads);
  try {
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this, i] { work(i); });
  } catch (...) {
    // The system would not start them all: the ones started end first.
    stop();
    // No destructor runs after a constructor throws, and destroying a joinable std::thread
    // terminates the program, hence the join beforehand.
    throw;
  }
}

ThreadPool::~ThreadPool() { stop(); }

void ThreadPool::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  work_ready_.notify_all();
  for (std::thread& t : workers_) {
    if (t.joinable()) t.join();
  }
}

void ThreadPool::submit(Task task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(task));
    ++unfinished_;
  }
  work_ready_.notify_one();
}

void ThreadPool::submit_all(std::vector<Task>& tasks) {
  if (tasks.empty()) return;
  const size_t n = tasks.size();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Reversed, so that the first of them is taken first.
    for (size_t i = n; i-- > 0;) queue_.push_back(std::move(tasks[i]));
    unfinished_ += n;
  }
  tasks.clear();
  if (n == 1) {
    work_ready_.notify_one();
  } else {
    work_ready_.notify_all();
  }
}

bool ThreadPool::wait_idle_for(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!idle_.wait_for(lock, timeout, [this] { return unfinished_ == 0; })) return false;
  // The exchange empties the slot, so a failure is rethrown once and later waits start afresh.
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  return true;
}

void ThreadPool::work(unsigned index) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    Task task = std::move(queue_.back());
    queue_.pop_back();
    lock.unlock();
    try {
      task(index);
    } catch (...) {
      lock.lock();
      if (!failure_) failure_ = std::current_exception();
      lock.unlock();
    }
    task = nullptr;  // what it holds goes before the count says done
    lock.lock();
    // A task that submits another raises the count from 1 to 2 before its own end lowers it to 1,
    // so waiters never see zero in between.
    if (--unfinished_ == 0) idle_.notify_all();
  }
}

}  // namespace kova
