#include "tree/tree.h"

#include <string>

#include "console/output.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "tree/order.h"
#include "tree/progress.h"
#include "tree/report.h"
#include "tree/scan.h"
#include "util/ascii.h"
#include "util/path.h"
#include "util/thread_pool.h"

namespace kova {

namespace {

// The name the report's top row carries: "<root>" for a volume's root,
// else the directory's last component.
std::string root_name(const std::string& dir, char separator, bool upper) {
  if (platform::fs().is_root(dir)) return "<root>";
  std::string name = dir;
  if (!name.empty() && name.back() == separator) name.pop_back();
  const size_t cut = name.rfind(separator);
  if (cut != std::string::npos) name.erase(0, cut + 1);
  if (upper) {
    for (char& c : name) c = ascii_upper(c);
  }
  return name;
}

// The report's last line when some folders could not be read: they count
// as empty above, and a reader must know the figures fall short.
std::string unread_line(const UnreadFolders& unread) {
  const uint32_t total = unread.total();
  std::string line = std::to_string(total) + (total == 1 ? " folder" : " folders") + " could not be read: ";
  const char* sep = "";
  const auto part = [&](uint32_t n, const char* why) {
    if (n == 0) return;
    line += sep + std::to_string(n) + " " + why;
    sep = ", ";
  };
  part(unread.denied, "access denied");
  part(unread.too_long, "past the path limit");
  part(unread.other, unread.other == 1 ? "other error" : "other errors");
  return line;
}

}  // namespace

void list_tree(const std::vector<std::string>& filespecs, const TreeOptions& options, const Output& out) {
  const Settings& settings = options.settings;
  auto& fs = platform::fs();
  const char sep = fs.separator();
  // Without threads to be had the scan runs on this one.
  ThreadPool* pool = options.pool != nullptr ? options.pool->pool() : nullptr;
  bool aborted = false;
  bool first = true;
  for (const std::string& filespec : filespecs) {
    const std::string dir = directory_part(filespec, sep);
    const VolumeInfo volume = options.query_volume ? options.query_volume(dir) : VolumeInfo{};
    ScanSetup setup;
    setup.cluster = volume.cluster_size;
    setup.max_path = fs.max_path();
    setup.separator = sep;

    std::vector<NodeStore> stores(pool ? pool->size() : 1);
    TreeNode& root = stores[0].make(setup.cluster);
    root.name = root_name(dir, sep, settings.ucase != 0);

    ProgressLine progress(out, !out.is_redirected() && !aborted, settings.color != 0);
    progress.begin();
    const ScanResult scanned = pool ? scan_parallel(filespec, root, setup, *pool, stores, progress, aborted)
                                    : scan_single(filespec, root, setup, stores[0], progress, aborted);
    progress.end();
    sum_tree(root);
    if (scanned.wide_names) out.switch_to_utf8_output();
    root.child = sort_tree(root.child, settings);

    // Plain output has no screen to clear between reports: each one after
    // the first stands below a banner of its own.
    if (settings.color == 0 && !first && options.show_banner) options.show_banner();
    first = false;
    print_tree_report(root, dir, volume, options, out);
    if (scanned.unread.total() != 0) {
      out.put_text(settings.colornhead, unread_line(scanned.unread));
      out.new_line();
    }
  }
}

}  // namespace kova
