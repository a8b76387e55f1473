/*
 * Holds a tree of files and folders in memory and answers path, search and text-file calls from
 * it, with failures and delays that can be set up beforehand. Each entry sits in entries_, and
 * index_ maps its folded path to its position, so lookups ignore ASCII case. The calls that open
 * or create files and folders first run the path through full_path(), while exists(), status() and
 * is_directory() look it up as given. find_first() copies the matching entries into a ListSearch,
 * which hands them out whole or with details held back for a later call.
 */
#include "fake/fake_fs.h"

#include "platform/common/name_pattern.h"
#include "platform/text_pieces.h"
#include "platform/utf.h"

namespace kova::fake {

namespace {

std::string name_of(const std::string& path) {
  const size_t cut = path.rfind('\\');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool regular_file(const platform::FindData& d) {
  return (d.attributes & (platform::kAttrDirectory | platform::kAttrReparse)) == 0;
}

// Walks a copy of the entries taken when the search began, so later changes to the tree do not
// show. items_ keeps the full data throughout; next() strips details only from the copy it hands
// out, which lets sizes_of() and read_status() answer afterwards.
class ListSearch final : public platform::DirSearch {
 public:
  ListSearch(std::vector<platform::FindData> items, bool can_defer) : items_(std::move(items)), can_defer_(can_defer) {}
  // Names first, as the POSIX backend gives them: the status of each
  // comes from read_status, and fails for the names in vanished.
  ListSearch(std::vector<platform::FindData> items, std::set<std::string> vanished)
      : items_(std::move(items)), can_defer_(false), status_deferred_(true), vanished_(std::move(vanished)) {
    for (size_t i = 0; i < items_.size(); ++i) by_name_[items_[i].name] = i;
  }
  // A names-and-types or sizes search: the names in unknown are entries
  // whose type the folder does not record.
  void set_unknown_types(std::set<std::string> unknown) {
    // Names are compared exactly, case included, with the name the search shows. by_name_ is
    // filled here because read_status() needs it once the types are deferred.
    unknown_ = std::move(unknown);
    for (size_t i = 0; i < items_.size(); ++i) by_name_[items_[i].name] = i;
  }
  bool defer_unknown_types() override {
    types_deferred_ = !unknown_.empty();
    return types_deferred_;
  }
  // A names-and-types search: links (reparse points) may come as files.
  void allow_leaving_link_targets() { may_leave_links_ = true; }
  bool leave_link_targets() override {
    if (!may_leave_links_) return false;
    links_left_ = true;
    if (fs_ != nullptr) ++fs_->link_targets_left;
    return true;
  }
  bool next(platform::FindData& out) override {
    if (at_ >= items_.size()) return false;
    if (fs_ != nullptr && fs_->result_delay.count() > 0) std::this_thread::sleep_for(fs_->result_delay);
    out = items_[at_++];
    // A link to a folder loses its directory bit and gains the archive bit but keeps the reparse
    // bit, so regular_file() below still rejects it and its size is not deferred.
    if (links_left_ && (out.attributes & platform::kAttrReparse) != 0) {
      out.attributes = (out.attributes & ~platform::kAttrDirectory) | platform::kAttrArchive;
    }
    out.status_pending = types_deferred_ && unknown_.count(out.name) != 0;
    // A pending entry gives away nothing but its hidden bit, so a reader that skips read_status()
    // sees neither a type nor a size.
    if (out.status_pending) {
      out.attributes &= platform::kAttrHidden;
      out.size = out.write_time = out.access_time = out.creation_time = 0;
    }
    if (deferred_ && !out.status_pending && regular_file(out)) {
      out.size = 0;
      out.size_pending = true;
    }
    if (status_deferred_) {
      out.attributes &= platform::kAttrDirectory | platform::kAttrHidden;
      out.size = out.write_time = out.access_time = out.creation_time = 0;
    }
    return true;
  }
  // A few results at a time, as a real search hands over what one read
  // of the folder brought, so that a reader meets the ends of batches.
  std::span<const platform::FoundName> next_names() override {
    // The span covers names_, which the next call clears, so a batch must be used up before asking
    // again. Seven entries come as 3, 3 and 1, then an empty span.
    names_.clear();
    while (held_.size() < kBatch) held_.emplace_back();
    // The batch limit is tested before next(), as the other order would take a fourth entry and
    // lose it.
    for (size_t i = 0; i < kBatch && next(held_[i]); ++i) {
      const platform::FindData& d = held_[i];
      names_.push_back({d.name, d.open_name, d.attributes, d.wide_first, d.status_pending});
    }
    return names_;
  }
  bool defer_sizes() override {
    deferred_ = can_defer_;
    return deferred_;
  }
  // sizes lines up with names: a name that is not found, a folder or a link gets 0. items_ still
  // has the sizes that next() held back.
  void sizes_of(const std::vector<std::string>& names, std::vector<uint64_t>& sizes) const override {
    sizes.assign(names.size(), 0);
    for (size_t i = 0; i < names.size(); ++i) {
      for (const platform::FindData& d : items_) {
        if (d.name == names[i] && regular_file(d)) sizes[i] = d.size;
      }
    }
  }
  bool defers_status() const override { return status_deferred_; }
  void watch_status_calls(FakeFileSystem* fs) { fs_ = fs; }
  platform::Result<platform::EntryStatus> read_status(const char* name) const override {
    if (!status_deferred_ && !types_deferred_) return platform::Error{platform::kErrorNotSupported};
    if (fs_ != nullptr) {
      // The sleep comes before the lock so that the delays of parallel callers overlap instead of
      // queueing up. Calls for missing names are delayed and recorded too, as the lookup comes
      // later.
      if (fs_->status_delay.count() > 0) std::this_thread::sleep_for(fs_->status_delay);
      std::lock_guard<std::mutex> lock(fs_->status_lock);
      fs_->status_threads.insert(std::this_thread::get_id());
    }
    const auto it = by_name_.find(name);
    // A name in vanished_ was listed but is gone by now, like a file deleted between the listing
    // and the status call.
    if (it == by_name_.end() || vanished_.count(name) != 0) return platform::Error{platform::kErrorFileNotFound};
    const platform::FindData& d = items_[it->second];
    return static_cast<const platform::EntryStatus&>(d);
  }

 private:
  static constexpr size_t kBatch = 3;
  bool may_leave_links_ = false;
  bool links_left_ = false;
  std::vector<platform::FindData> items_;
  std::vector<platform::FindData> held_;
  std::vector<platform::FoundName> names_;
  size_t at_ = 0;
  bool can_defer_;
  bool deferred_ = false;
  bool status_deferred_ = false;
  bool types_deferred_ = false;
  // Not owned; the file system must outlive the search.
  FakeFileSystem* fs_ = nullptr;
  std::set<std::string> unknown_;
  std::set<std::string> vanished_;
  std::map<std::string, size_t> by_name_;
};

// Each write goes straight into the node, with no buffer to flush, and size follows content. The
// node must stay in place as long as the output is in use.
class NodeOutput final : public platform::TextOutput {
 public:
  explicit NodeOutput(FakeNode& n) : node_(n) {}
  void write(const std::string& text) override {
    node_.content += text;
    node_.size = node_.content.size();
  }

 private:
  FakeNode& node_;
};

platform::FindData to_find_data(const std::string& name, const FakeNode& n) {
  platform::FindData d;
  d.attributes = n.attributes;
  d.size = n.size;
  d.creation_time = n.creation_time;
  d.access_time = n.access_time;
  d.write_time = n.write_time;
  // With a shown name set, name carries that one and open_name the name the entry is stored under;
  // the width still comes from the stored name.
  d.name = n.shown_name.empty() ? name : n.shown_name;
  if (!n.shown_name.empty()) d.open_name = name;
  d.name_width = n.name_width != 0 ? n.name_width : platform::utf16_width(name);
  d.wide_first = n.wide_first || platform::first_utf16_unit(name) > 0xFF;
  return d;
}

}  // namespace

FakeFileSystem::FakeFileSystem() {
  add_dir("C:\\");
  add_dir("C:\\WORK");
}

// Only a to z change, by the distance of 32 between the ASCII cases; other characters keep their
// case, so two names that differ in the case of an accented letter are two entries.
std::string FakeFileSystem::fold(const std::string& s) {
  std::string r = s;
  for (char& c : r) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return r;
}

std::string FakeFileSystem::parent_of(const std::string& path) const {
  const size_t cut = path.rfind('\\');
  if (cut == std::string::npos) return {};
  if (cut == 2 && path.size() > 3) return path.substr(0, 3);  // below a drive root
  if (cut + 1 == path.size()) return {};                      // a root itself
  return path.substr(0, cut);
}

FakeFileSystem::Entry* FakeFileSystem::find(const std::string& path) {
  auto it = index_.find(fold(path));
  return it == index_.end() ? nullptr : &entries_[it->second];
}

const FakeFileSystem::Entry* FakeFileSystem::find(const std::string& path) const {
  auto it = index_.find(fold(path));
  return it == index_.end() ? nullptr : &entries_[it->second];
}

// Missing parents are made first, by recursion. An entry already there comes back unchanged, even
// when it is a file.
FakeNode& FakeFileSystem::add_dir(const std::string& path) {
  if (Entry* e = find(path)) return e->node;
  const std::string parent = parent_of(path);
  if (!parent.empty() && parent != path) add_dir(parent);
  entries_.push_back(Entry{path, FakeNode{}});
  entries_.back().node.attributes = platform::kAttrDirectory;
  index_[fold(path)] = entries_.size() - 1;
  return entries_.back().node;
}

// For an existing path size and write_time are ignored and the node comes back as it is, so
// create_text_write() has to empty it itself.
FakeNode& FakeFileSystem::add_file(const std::string& path, uint64_t size, uint64_t write_time) {
  if (Entry* e = find(path)) return e->node;
  const std::string parent = parent_of(path);
  if (!parent.empty()) add_dir(parent);
  FakeNode n;
  n.size = size;
  n.write_time = n.access_time = n.creation_time = write_time;
  entries_.push_back(Entry{path, n});
  index_[fold(path)] = entries_.size() - 1;
  return entries_.back().node;
}

bool FakeFileSystem::contains(const std::string& path) const { return find(path) != nullptr; }

FakeNode* FakeFileSystem::node(const std::string& path) {
  Entry* e = find(path);
  return e == nullptr ? nullptr : &e->node;
}

platform::FindStart FakeFileSystem::find_first(const std::string& filespec, platform::FindDetail detail) {
  {
    // Searches may start on several threads; the block lets go of the lock once the request is
    // noted. Requests that fail below are noted as well.
    const std::lock_guard<std::mutex> hold(searches_lock);
    searches.emplace_back(filespec, detail);
  }
  if (auto it = failing_conversions_.find(fold(filespec)); it != failing_conversions_.end()) {
    return platform::Error{platform::kConversionFailed | it->second};
  }
  if (auto it = failing_searches_.find(fold(filespec)); it != failing_searches_.end())
    return platform::Error{it->second};
  const size_t cut = filespec.rfind('\\');
  if (cut == std::string::npos) return platform::Error{platform::kErrorFileNotFound};
  std::string dir = filespec.substr(0, cut);
  // For C:\* the cut leaves C:, but the root is stored with its backslash.
  if (dir.size() == 2 && dir[1] == ':') dir += '\\';
  const std::string pattern = filespec.substr(cut + 1);
  const Entry* d = find(dir);
  if (d == nullptr || (d->node.attributes & platform::kAttrDirectory) == 0) {
    return platform::Error{platform::kErrorPathNotFound};
  }

  std::vector<platform::FindData> items;
  const bool root = dir.size() == 3;
  if (!root && platform::has_wildcards(pattern)) {
    FakeNode dot;
    dot.attributes = platform::kAttrDirectory;
    for (const char* n : {".", ".."}) {
      if (platform::name_matches(pattern, n)) items.push_back(to_find_data(n, dot));
    }
  }
  const std::string folded_dir = fold(dir);
  // Results come in the order the entries were added, not sorted, and only direct children match,
  // by their parent path.
  for (const Entry& e : entries_) {
    if (fold(parent_of(e.path)) != folded_dir || fold(e.path) == folded_dir) continue;
    const std::string name = name_of(e.path);
    const bool match =
        platform::has_wildcards(pattern) ? platform::name_matches(pattern, name) : fold(name) == fold(pattern);
    if (match) items.push_back(to_find_data(name, e.node));
  }
  // As the system's search: no first result, no search.
  if (items.empty()) return platform::Error{platform::kErrorFileNotFound};
  if (defer_status && detail == platform::FindDetail::kNamesThenStatus && platform::has_wildcards(pattern)) {
    auto search = std::make_unique<ListSearch>(std::move(items), vanish_before_status);
    search->watch_status_calls(this);
    return std::unique_ptr<platform::DirSearch>(std::move(search));
  }
  auto search = std::make_unique<ListSearch>(std::move(items), searches_defer_sizes);
  if (detail == platform::FindDetail::kNamesAndTypes || detail == platform::FindDetail::kSizes) {
    search->set_unknown_types(unknown_types);
  }
  if (detail == platform::FindDetail::kNamesAndTypes) search->allow_leaving_link_targets();
  search->watch_status_calls(this);
  return std::unique_ptr<platform::DirSearch>(std::move(search));
}

platform::Result<std::string> FakeFileSystem::open_path(const std::string& path) {
  if (auto it = failing_conversions_.find(fold(path)); it != failing_conversions_.end()) {
    return platform::Error{platform::kConversionFailed | it->second};
  }
  return path;
}

size_t FakeFileSystem::open_path_length(std::string_view open_path) const { return platform::utf16_width(open_path); }

platform::Result<std::string> FakeFileSystem::full_path(const std::string& input) {
  if (input.empty()) return platform::Error{platform::kErrorPathNotFound};
  std::string p = input;
  for (char& c : p) {
    if (c == '/') c = '\\';
  }
  std::string prefix;  // "C:" or "\\server\share"
  std::string rest;
  if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') {
    size_t server_end = p.find('\\', 2);
    size_t share_end = server_end == std::string::npos ? std::string::npos : p.find('\\', server_end + 1);
    prefix = p.substr(0, share_end);
    rest = share_end == std::string::npos ? "" : p.substr(share_end);
  } else if (p.size() >= 2 && p[1] == ':') {
    prefix = p.substr(0, 2);
    rest = p.substr(2);
    if (rest.empty() || rest[0] != '\\') {
      // Drive-relative: the current directory of that drive.
      std::string base = fold(prefix) == fold(cwd_.substr(0, 2)) ? cwd_.substr(2) : "\\";
      rest = base + (rest.empty() ? (base.size() > 1 ? "\\" : "") : "\\" + rest);
    }
  } else if (p[0] == '\\') {
    prefix = cwd_.substr(0, 2);
    rest = p;
  } else {
    prefix = cwd_.substr(0, 2);
    rest = cwd_.substr(2) + "\\" + p;
  }
  const bool trailing = !rest.empty() && rest.back() == '\\';
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && rest[i] == '\\') ++i;
    const size_t j = rest.find('\\', i);
    std::string part = rest.substr(i, j == std::string::npos ? std::string::npos : j - i);
    if (part == "..") {
      // A .. at the root is dropped, so C:\..\A becomes C:\A.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    if (j == std::string::npos) break;
    // i stays on the backslash; the next round skips it with any that follow, so doubled
    // separators make no empty part.
    i = j;
  }
  std::string out = prefix;
  for (const auto& part : parts) out += "\\" + part;
  // Without parts only C: would be left, and the root is stored as C:\.
  if (parts.empty() || trailing) out += "\\";
  // The length counts bytes; 259 is the longest that passes.
  if (out.size() >= 260) return platform::Error{platform::kErrorNameTooLong};
  return out;
}

// Drive letters count from 1, so C gives 3; 0 means that cwd_ does not start with a drive.
int FakeFileSystem::current_drive() {
  if (cwd_.size() >= 2 && cwd_[1] == ':') return fold(cwd_.substr(0, 1))[0] - 'A' + 1;
  return 0;
}

bool FakeFileSystem::is_root(const std::string& full) { return full.size() == 3 && full[1] == ':' && full[2] == '\\'; }
bool FakeFileSystem::is_unc(const std::string& path) { return path.size() >= 2 && path[0] == '\\' && path[1] == '\\'; }

bool FakeFileSystem::is_directory(const std::string& path) {
  const Entry* e = find(path);
  return e != nullptr && (e->node.attributes & platform::kAttrDirectory) != 0;
}

bool FakeFileSystem::exists(const std::string& path) { return find(path) != nullptr; }

platform::Result<platform::FileStatus> FakeFileSystem::status(const std::string& path) {
  const Entry* e = find(path);
  if (e == nullptr) return platform::Error{platform::kErrorFileNotFound};
  platform::FileStatus st;
  st.is_dir = (e->node.attributes & platform::kAttrDirectory) != 0;
  return st;
}

platform::Result<std::string> FakeFileSystem::search_executable(const std::string& name) {
  // The name as given wins over the one with .exe added: tool is tried first, then tool.exe.
  auto it = executables_.find(fold(name));
  if (it == executables_.end()) it = executables_.find(fold(name + ".exe"));
  if (it == executables_.end()) return platform::Error{platform::kErrorFileNotFound};
  return it->second;
}

platform::Result<std::unique_ptr<platform::TextInput>> FakeFileSystem::open_text_read(const std::string& path) {
  auto full = full_path(path);
  Entry* e = full ? find(*full) : nullptr;
  if (e == nullptr) return platform::Error{platform::kErrorFileNotFound};
  // A folder cannot be opened as a file.
  if ((e->node.attributes & platform::kAttrDirectory) != 0) return platform::Error{platform::kErrorAccessDenied};
  // Read as the real backends read: text mode, bounded.
  return std::unique_ptr<platform::TextInput>(std::make_unique<platform::MemoryTextInput>(
      platform::text_mode(e->node.content.substr(0, platform::kMaxTextFileBytes))));
}

platform::Result<std::unique_ptr<platform::TextOutput>> FakeFileSystem::create_text_write(const std::string& path) {
  auto full = full_path(path);
  if (!full) return platform::Error{full.error()};
  const std::string parent = parent_of(*full);
  const Entry* p = find(parent);
  if (p == nullptr || (p->node.attributes & platform::kAttrDirectory) == 0) {
    return platform::Error{platform::kErrorPathNotFound};
  }
  if (auto denied = read_only_dirs_.find(fold(parent)); denied != read_only_dirs_.end()) {
    return platform::Error{denied->second};
  }
  // This has to come before add_file(), which would hand back the folder's own node to be emptied.
  if (Entry* e = find(*full); e != nullptr && (e->node.attributes & platform::kAttrDirectory) != 0) {
    return platform::Error{platform::kErrorAccessDenied};
  }
  FakeNode& n = add_file(*full);
  // An existing file is cut to nothing at once, before the first write, and keeps its attributes
  // and times.
  n.content.clear();
  n.size = 0;
  return std::unique_ptr<platform::TextOutput>(std::make_unique<NodeOutput>(n));
}

platform::Result<std::unique_ptr<platform::TextInput>> FakeFileSystem::open_trusted_text_read(const std::string& path,
                                                                                              std::string& distrust) {
  distrust.clear();
  // Opening first means a missing file keeps its own error and distrust stays empty; it also
  // proves that full_path() succeeds, so its result can be dereferenced below.
  auto opened = open_text_read(path);
  if (!opened) return opened;
  auto it = untrusted.find(fold(*full_path(path)));
  if (it == untrusted.end()) return opened;
  distrust = it->second;
  return platform::Error{platform::kErrorAccessDenied};
}

platform::Status FakeFileSystem::create_new_text_file(const std::string& path, std::string_view text) {
  auto full = full_path(path);
  if (!full) return platform::Error{full.error()};
  const std::string parent = parent_of(*full);
  const Entry* p = find(parent);
  if (p == nullptr || (p->node.attributes & platform::kAttrDirectory) == 0) {
    return platform::Error{platform::kErrorPathNotFound};
  }
  if (auto denied = read_only_dirs_.find(fold(parent)); denied != read_only_dirs_.end()) {
    return platform::Error{denied->second};
  }
  if (fail_new_file != 0) {
    // The failure is used up by one call, so the next one is not hit by it. A call turned away by
    // the checks above leaves it set.
    const uint32_t code = fail_new_file;
    fail_new_file = 0;
    return platform::Error{code};
  }
  if (find(*full) != nullptr) return platform::Error{kAlreadyExists};
  FakeNode& n = add_file(*full);
  n.content = std::string(text);
  n.size = n.content.size();
  return platform::ok_status();
}

platform::Status FakeFileSystem::make_directory(const std::string& path) {
  auto full = full_path(path);
  if (!full) return platform::Error{full.error()};
  if (contains(*full)) return platform::ok_status();  // a file there too, as the systems answer
  // The parent must exist: a single level is made here, while add_dir() alone would build the
  // whole chain.
  const Entry* parent = find(parent_of(*full));
  if (parent == nullptr || (parent->node.attributes & platform::kAttrDirectory) == 0) {
    return platform::Error{platform::kErrorPathNotFound};
  }
  if (auto denied = read_only_dirs_.find(fold(parent_of(*full))); denied != read_only_dirs_.end()) {
    return platform::Error{denied->second};
  }
  add_dir(*full);
  return platform::ok_status();
}

}  // namespace kova::fake
