// The tree read on a pool of workers. Each task reads one directory and
// hands its subdirectories to the pool; the nodes a directory gets are
// linked in search order by the one task that reads it (or, where the
// folder records no entry types, by the one that ends its last batch of
// status calls), so the tree does not depend on which worker reads what,
// or when. This thread only shows the count and polls the keyboard until
// the pool runs dry.
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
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

void read_task(SharedScan& s, TreeNode& node, std::string_view dir, const std::string* search, unsigned worker);

// A subdirectory to read: its node and its search path, which is its
// directory (separator included) and the pattern of every entry. One
// allocation a directory, freed by the task that reads it: scan_parallel
// waits until every task has run.
struct ChildWork {
  TreeNode* node;
  std::string search;
};
using Children = std::vector<std::unique_ptr<ChildWork>>;

void submit_children(SharedScan& s, Children& children) {
  std::vector<ThreadPool::Task> tasks;
  tasks.reserve(children.size());
  for (std::unique_ptr<ChildWork>& c : children) {
    // Two pointers: the task is held in place, with no allocation of its own.
    tasks.emplace_back([&s, work = c.release()](unsigned w) {
      const std::unique_ptr<ChildWork> own(work);
      const std::string_view dir(std::string_view(own->search).substr(0, own->search.size() - kAllEntries.size()));
      read_task(s, *own->node, dir, &own->search, w);
    });
  }
  children.clear();
  s.pool->submit_all(tasks);
}

// The search path of child, by its open name; false (counted) when its path
// would be too long.
bool child_work(SharedScan& s, std::string_view dir, TreeNode& child, std::string_view open_name, Children& out) {
  auto work = std::make_unique<ChildWork>();
  if (!child_directory(dir, child, open_name, *s.setup, work->search)) {
    const std::lock_guard<std::mutex> hold(s.unread_lock);
    ++s.unread.too_long;
    return false;
  }
  work->search.append(kAllEntries);
  work->node = &child;
  out.push_back(std::move(work));
  return true;
}

// A folder some of whose entries' types are asked on the pool. Whoever
// ends the last piece of work on it (a batch, or the read itself) links
// the folders found among them where the search gave them and hands every
// subdirectory to the pool, in search order, as a folder with types does.
struct UntypedFolder {
  UntypedFolder(SharedScan& scan, TreeNode& n, std::shared_ptr<const platform::DirSearch> from)
      : s(scan), node(n), search(std::move(from)) {}
  SharedScan& s;
  TreeNode& node;
  std::shared_ptr<const platform::DirSearch> search;
  std::string dir;
  // Added by the reading task alone, before it gives its count back.
  std::vector<std::unique_ptr<std::vector<UntypedEntry>>> batches;
  Children typed;               // the subdirectories the search typed itself, in search order
  std::atomic<size_t> open{1};  // batches on the pool, plus the read
};

void finish_untyped(UntypedFolder& f, unsigned worker) {
  SharedScan& s = f.s;
  UntypedLinker linker(f.node, *s.setup, (*s.stores)[worker]);
  for (const auto& batch : f.batches) {
    for (UntypedEntry& e : *batch) linker.add(e);
  }
  if (linker.close()) s.wide_names.store(true, std::memory_order_relaxed);
  if (s.aborted.load(std::memory_order_relaxed)) return;
  // The new children have no open name but their own: the typed ones had
  // theirs looked up by the task that made them.
  Children children;
  size_t typed = 0;
  for (TreeNode* c = f.node.child; c != nullptr; c = c->next) {
    if (typed < f.typed.size() && f.typed[typed]->node == c) {
      children.push_back(std::move(f.typed[typed++]));
      continue;
    }
    if (c->not_read) continue;
    child_work(s, f.dir, *c, c->name, children);
  }
  submit_children(s, children);
}

void count_down(const std::shared_ptr<UntypedFolder>& f, unsigned worker) {
  if (f->open.fetch_sub(1, std::memory_order_acq_rel) == 1) finish_untyped(*f, worker);
}

// The status calls of one directory, in batches, each a task.
class PoolSplitter final : public SizeSplitter {
 public:
  explicit PoolSplitter(SharedScan& s) : s_(s) {}
  void look_up(std::shared_ptr<const platform::DirSearch> search, TreeNode& node,
               std::vector<std::string> names) override {
    auto batch = std::make_shared<std::vector<std::string>>(std::move(names));
    const uint64_t cluster = s_.setup->cluster;
    s_.pool->submit([search, batch, &node, cluster](unsigned) {
      std::vector<uint64_t> sizes;
      search->sizes_of(*batch, sizes);
      add_file_sizes(node, sizes, cluster);
    });
  }
  void look_up_types(std::shared_ptr<const platform::DirSearch> search, TreeNode& node,
                     std::vector<UntypedEntry> batch) override {
    if (!folder_) folder_ = std::make_shared<UntypedFolder>(s_, node, std::move(search));
    std::vector<UntypedEntry>* entries =
        folder_->batches.emplace_back(std::make_unique<std::vector<UntypedEntry>>(std::move(batch))).get();
    folder_->open.fetch_add(1, std::memory_order_relaxed);
    s_.pool->submit([f = folder_, entries](unsigned w) {
      if (!f->s.aborted.load(std::memory_order_relaxed)) ask_types(*f->search, *entries);
      count_down(f, w);
    });
  }
  // The folder whose types are out on the pool, if any.
  const std::shared_ptr<UntypedFolder>& untyped() const { return folder_; }

 private:
  SharedScan& s_;
  std::shared_ptr<UntypedFolder> folder_;
};

// No search: nothing to read (a root whose filespec did not convert).
void read_task(SharedScan& s, TreeNode& node, std::string_view dir, const std::string* search, unsigned worker) {
  if (s.aborted.load(std::memory_order_relaxed)) return;
  s.directories.fetch_add(1, std::memory_order_relaxed);
  if (search == nullptr) return;
  NodeStore& store = (*s.stores)[worker];
  PoolSplitter splitter(s);
  const DirRead read = read_directory(*search, node, *s.setup, store, &splitter);
  if (read.wide_names) s.wide_names.store(true, std::memory_order_relaxed);
  if (read.error != 0) {
    const std::lock_guard<std::mutex> hold(s.unread_lock);
    count_unread(s.unread, read.error);
  }
  // The children were made in this worker's store, beside their open names.
  Children children;
  for (TreeNode* c = node.child; c != nullptr; c = c->next) {
    if (!c->not_read) child_work(s, dir, *c, store.open_name(*c), children);
  }
  if (!read.types_to_splitter) {
    submit_children(s, children);
    return;
  }
  const std::shared_ptr<UntypedFolder>& f = splitter.untyped();
  f->dir = dir;
  f->typed = std::move(children);
  count_down(f, worker);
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
