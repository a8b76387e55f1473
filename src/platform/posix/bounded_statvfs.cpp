/*
 * Runs statvfs on detached threads and collects the answers under a deadline. start hands each
 * path to a thread through a shared Job, and wait_for sleeps on that Job's condition variable
 * until done is set or time runs out, when it returns a default answer with answered false.
 */
#include "platform/posix/bounded_statvfs.h"

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace kova::platform::posix {

namespace {

// Shared by the caller and the helper thread; the thread keeps it alive
// when the caller has given up on it.
struct Job {
  std::string path;
  std::mutex mutex;
  std::condition_variable done_signal;
  bool done = false;
  StatvfsAnswer answer;
};

StatvfsAnswer ask(const std::string& path) {
  StatvfsAnswer a;
  a.answered = true;
  if (::statvfs(path.c_str(), &a.stats) != 0) a.error = errno;
  return a;
}

std::shared_ptr<Job> start(const std::string& path) {
  auto job = std::make_shared<Job>();
  job->path = path;
  try {
    std::thread([job] {
      // The call runs before the mutex is taken: wait_until must reacquire the mutex to return, so
      // a blocked statvfs holding it would defeat the deadline.
      StatvfsAnswer a = ask(job->path);
      std::lock_guard<std::mutex> lock(job->mutex);
      job->answer = a;
      job->done = true;
      job->done_signal.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: ask on this one rather than not at all.
    job->answer = ask(path);
    job->done = true;
  }
  return job;
}

StatvfsAnswer wait_for(Job& job, std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> lock(job.mutex);
  // The predicate is tested first, so a finished job yields its answer even when the deadline has
  // already passed.
  if (!job.done_signal.wait_until(lock, deadline, [&job] { return job.done; })) return StatvfsAnswer{};
  return job.answer;
}

}  // namespace

std::vector<StatvfsAnswer> statvfs_all(const std::vector<std::string>& paths, std::chrono::milliseconds limit) {
  std::vector<std::shared_ptr<Job>> jobs;
  jobs.reserve(paths.size());
  // One deadline serves all jobs: with a limit of 2000 ms, a first wait of 1500 leaves 500 for the
  // others together.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (const std::string& p : paths) jobs.push_back(start(p));
  std::vector<StatvfsAnswer> answers;
  answers.reserve(jobs.size());
  for (const auto& job : jobs) answers.push_back(wait_for(*job, deadline));
  return answers;
}

StatvfsAnswer direct_statvfs(const std::string& path) { return ask(path); }

StatvfsAnswer bounded_statvfs(const std::string& path, std::chrono::milliseconds limit) {
  return wait_for(*start(path), std::chrono::steady_clock::now() + limit);
}

}  // namespace kova::platform::posix
