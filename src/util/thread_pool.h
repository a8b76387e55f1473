// A fixed set of worker threads sharing one queue of tasks. Tasks may add
// further tasks; the owner waits for the queue to run dry, in slices, so
// that it can do work of its own (a progress line, a key poll) meanwhile.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kova {

class ThreadPool {
 public:
  // A task learns the index of the worker that runs it (0 to size() - 1),
  // so it can keep buffers of that worker's own.
  using Task = std::function<void(unsigned worker)>;

  // Throws std::system_error when the system cannot start the threads.
  explicit ThreadPool(unsigned threads);
  // Tasks still queued are dropped; running ones are finished first.
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  unsigned size() const { return static_cast<unsigned>(workers_.size()); }

  void submit(Task task);
  // Several tasks under one lock; the last of them runs first.
  void submit_all(std::vector<Task>& tasks);

  // Waits at most timeout for every task, those they add included, to be
  // done; true when they are. A task that threw makes the wait rethrow its
  // exception once the pool is idle.
  bool wait_idle_for(std::chrono::milliseconds timeout);

 private:
  void work(unsigned index);
  void stop();

  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable idle_;
  std::vector<Task> queue_;  // a stack: the newest task runs next
  size_t unfinished_ = 0;    // queued plus running
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::vector<std::thread> workers_;
};

}  // namespace kova
