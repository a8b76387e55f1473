// The run's one pool of worker threads, shared by the listing's status
// calls and the tree scan. It starts the first time a stage asks for it,
// so a run that never reads a large folder starts no thread and never asks
// the system how many CPUs it may use.
#pragma once

#include <memory>

#include "util/thread_pool.h"

namespace kova {

class WorkerPool {
 public:
  // threads: how many workers (1: everything on the calling thread); 0
  // for as many as the CPUs the process may use, at most 256.
  explicit WorkerPool(unsigned threads = 0) : requested_(threads) {}

  // One thread asked for: the stages need not prepare work for others.
  bool single() const { return requested_ == 1; }
  // The number of workers the pool has or will have.
  unsigned threads();
  // The pool, started on the first call; nullptr when one thread is all
  // there is to be had (asked for, or the system starts no more).
  ThreadPool* pool();

 private:
  unsigned requested_;
  unsigned resolved_ = 0;
  bool started_ = false;
  std::unique_ptr<ThreadPool> pool_;
};

}  // namespace kova
