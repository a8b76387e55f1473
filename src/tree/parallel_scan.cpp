// The tree read on a pool of workers. Each task reads one directory and
// hands its subdirectories to the pool; the nodes a directory gets are
// linked in search order by the one task that reads it, so the tree does
// not depend on which worker reads what, or when. This thread only shows
// the count and polls the keyboard until the pool runs dry.
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "tree/scan.h"
#include "util/thread_pool.h"

namespace kova {

namespace {

constexpr std::chrono::milliseconds kWatchSlice{15};

struct SharedScan {
  const ScanSetup* setup = nullptr;
  ThreadPool* pool = nullptr;
  std::vector<NodeStore>* stores = nullptr;  // one per worker
  std::atomic<uint32_t> directories{0};
  std::atomic<bool> aborted{false};
  std::atomic<bool> wide_names{false};
  std::mutex unread_lock;  // rare: taken only for a folder that could not be read
  UnreadFolders unread;
};

// The sizes of a large directory's files, a batch per task.
class PoolSplitter final : public SizeSplitter {
 public:
  PoolSplitter(ThreadPool& pool, uint64_t cluster) : pool_(pool), cluster_(cluster) {}
  void look_up(std::shared_ptr<const platform::DirSearch> search, TreeNode& node,
               std::vector<std::string> names) override {
    auto batch = std::make_shared<std::vector<std::string>>(std::move(names));
    const uint64_t cluster = cluster_;
    pool_.submit([search, batch, &node, cluster](unsigned) {
      std::vector<uint64_t> sizes;
      search->sizes_of(*batch, sizes);
      add_file_sizes(node, sizes, cluster);
    });
  }

 private:
  ThreadPool& pool_;
  uint64_t cluster_;
};

// No search: nothing to read (a root whose filespec did not convert).
void read_task(SharedScan& s, TreeNode& node, const std::string& dir, const std::string* search, unsigned worker) {
  if (s.aborted.load(std::memory_order_relaxed)) return;
  s.directories.fetch_add(1, std::memory_order_relaxed);
  if (search == nullptr) return;
  NodeStore& store = (*s.stores)[worker];
  PoolSplitter splitter(*s.pool, s.setup->cluster);
  const DirRead read = read_directory(*search, node, *s.setup, store, &splitter);
  if (read.wide_names) s.wide_names.store(true, std::memory_order_relaxed);
  if (read.error != 0) {
    const std::lock_guard<std::mutex> hold(s.unread_lock);
    count_unread(s.unread, read.error);
  }
  // The children were made in this worker's store, beside their open names.
  std::vector<ThreadPool::Task> tasks;
  for (TreeNode* c = node.child; c != nullptr; c = c->next) {
    if (c->not_read) continue;
    auto child_dir = std::make_shared<std::string>();
    if (!child_directory(dir, *c, store.open_name(*c), *s.setup, *child_dir)) {
      const std::lock_guard<std::mutex> hold(s.unread_lock);
      ++s.unread.too_long;
      continue;
    }
    TreeNode* child = c;
    tasks.emplace_back([&s, child, child_dir](unsigned w) {
      const std::string child_search = search_path_of(*child_dir);
      read_task(s, *child, *child_dir, &child_search, w);
    });
  }
  s.pool->submit_all(tasks);
}

}  // namespace

ScanResult scan_parallel(const std::string& filespec, TreeNode& root, const ScanSetup& setup, ThreadPool& pool,
                         std::vector<NodeStore>& stores, ScanWatch& watch, bool& aborted) {
  ScanResult result;
  if (aborted) return result;
  // The poll before the first directory, as the single scan makes it.
  if (watch.escape_pressed()) {
    aborted = true;
    return result;
  }
  SharedScan s;
  s.setup = &setup;
  s.pool = &pool;
  // Sized by the caller before any node was made: growing the vector
  // would move the nodes made so far.
  if (stores.size() < pool.size()) return result;
  s.stores = &stores;
  std::string open_filespec;
  std::string dir;
  const bool opened = open_root(filespec, setup.separator, open_filespec, dir);
  pool.submit([&s, &root, &dir, &open_filespec, opened](unsigned w) {
    read_task(s, root, dir, opened ? &open_filespec : nullptr, w);
  });
  uint32_t shown = 0;
  uint32_t polled = 0;  // the count's last multiple of 50 at which the keyboard was polled
  for (;;) {
    const bool idle = pool.wait_idle_for(kWatchSlice);
    const uint32_t count = s.directories.load(std::memory_order_relaxed);
    if (count != shown) {
      shown = count;
      watch.show_count(count);
    }
    if (!idle && count / 50 > polled / 50 && !s.aborted.load()) {
      polled = count;
      if (watch.escape_pressed()) s.aborted.store(true);
    }
    if (idle) break;
  }
  result.directories = s.directories.load();
  result.wide_names = s.wide_names.load();
  result.unread = s.unread;  // the pool is idle: no worker holds the lock
  if (s.aborted.load()) aborted = true;
  return result;
}

}  // namespace kova
