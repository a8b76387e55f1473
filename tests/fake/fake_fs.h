// An in-memory file system with Windows paths (C:\..., \\server\share),
// attributes, sizes, times, text files and injectable failures. Failures
// carry the error numbers of platform/errors.h, as the backends give them.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/errors.h"
#include "platform/file_system.h"

namespace kova::fake {

struct FakeNode {
  uint32_t attributes = platform::kAttrArchive;
  uint64_t size = 0;
  uint64_t creation_time = 0;
  uint64_t access_time = 0;
  uint64_t write_time = 0;
  std::string content;      // text files
  uint32_t name_width = 0;  // 0: computed from the UTF-8 name
  bool wide_first = false;
  // The name as the output encoding shows it, where that form cannot name
  // the entry (a lost character): searches return it as the name and the
  // real one as the open name, and a path spelled with it finds nothing.
  std::string shown_name;
};

class FakeFileSystem final : public platform::FileSystem {
 public:
  FakeFileSystem();

  // Adds an entry (and its parent folders). Paths are full Windows paths.
  FakeNode& add_file(const std::string& path, uint64_t size = 0, uint64_t write_time = 0);
  FakeNode& add_dir(const std::string& path);
  bool contains(const std::string& path) const;
  FakeNode* node(const std::string& path);
  void set_cwd(const std::string& dir) { cwd_ = dir; }
  // A search of exactly this filespec fails with code.
  void fail_search(const std::string& filespec, uint32_t code = platform::kErrorAccessDenied) {
    failing_searches_[fold(filespec)] = code;
  }
  // The filespec has no UTF-16 form: the conversion fails with code.
  void fail_conversion(const std::string& filespec, uint32_t code) { failing_conversions_[fold(filespec)] = code; }
  void add_executable(const std::string& name, const std::string& path) { executables_[fold(name)] = path; }
  // No file can be created in dir; the attempt fails with code.
  void deny_writes_below(const std::string& dir, uint32_t code = platform::kErrorAccessDenied) {
    read_only_dirs_[fold(dir)] = code;
  }
  // Searches leave file sizes to sizes_of when asked to defer them, as the
  // POSIX backend does.
  bool searches_defer_sizes = false;
  // Searches with wildcards that ask for names then status defer the
  // status, as the POSIX backend does; the names in vanish_before_status
  // are gone by the time their status is asked.
  bool defer_status = false;
  std::set<std::string> vanish_before_status;
  // Entry names whose type the folder does not record, as on many network
  // and FUSE file systems: a names-and-types or sizes search can defer
  // their status (DirSearch::defer_unknown_types) to read_status.
  std::set<std::string> unknown_types;
  // Each deferred status call takes this long, as on a network file
  // system; the threads that made them are recorded.
  std::chrono::microseconds status_delay{0};
  // Each result of a search takes this long, as where every entry's status
  // is a round trip.
  std::chrono::microseconds result_delay{0};
  std::set<std::thread::id> status_threads;
  // Searches asked to leave out where links lead
  // (DirSearch::leave_link_targets): a names-and-types search gives its
  // reparse points as files then.
  size_t link_targets_left = 0;
  std::mutex status_lock;
  // Every search started, with the detail it asked for. The tree's pool
  // starts searches from several threads at once, as the real file
  // systems allow, so the record is kept under a lock.
  std::vector<std::pair<std::string, platform::FindDetail>> searches;
  std::mutex searches_lock;

  char separator() const override { return '\\'; }
  size_t max_path() const override { return 260; }
  bool has_drive_letters() const override { return true; }
  platform::FindStart find_first(const std::string& filespec, platform::FindDetail detail) override;
  // Paths are UTF-8 already, the open form; lengths count UTF-16 code units
  // as on Windows. A failing conversion fails here too.
  platform::Result<std::string> open_path(const std::string& path) override;
  platform::FindStart find_first_open(const std::string& open_filespec, platform::FindDetail detail) override {
    return find_first(open_filespec, detail);
  }
  size_t open_path_length(std::string_view open_path) const override;
  platform::Result<std::string> full_path(const std::string& path) override;
  platform::Result<std::string> current_directory() override { return cwd_; }
  int current_drive() override;
  bool is_root(const std::string& full) override;
  bool is_unc(const std::string& path) override;
  bool is_directory(const std::string& path) override;
  bool exists(const std::string& path) override;
  platform::Result<platform::FileStatus> status(const std::string& path) override;
  platform::Result<std::string> search_executable(const std::string& name) override;
  platform::Result<std::unique_ptr<platform::TextInput>> open_text_read(const std::string& path) override;
  platform::Result<std::unique_ptr<platform::TextOutput>> create_text_write(const std::string& path) override;
  platform::Status make_directory(const std::string& path) override;
  platform::Result<std::unique_ptr<platform::TextInput>> open_trusted_text_read(const std::string& path,
                                                                                std::string& distrust) override;
  // Files open_trusted_text_read refuses, by full path, with the reason.
  std::map<std::string, std::string> untrusted;
  platform::Status create_new_text_file(const std::string& path, std::string_view text) override;
  // The next create_new_text_file fails with code (a write that fails
  // part-way, say).
  uint32_t fail_new_file = 0;
  // What create_new_text_file answers for a name that is taken.
  static constexpr uint32_t kAlreadyExists = 183;  // ERROR_ALREADY_EXISTS

  static std::string fold(const std::string& s);

 private:
  struct Entry {
    std::string path;  // as added
    FakeNode node;
  };
  Entry* find(const std::string& path);
  const Entry* find(const std::string& path) const;
  std::string parent_of(const std::string& path) const;

  std::deque<Entry> entries_;            // in the order added: the directory order
  std::map<std::string, size_t> index_;  // folded path -> entries_ index
  std::string cwd_ = "C:\\WORK";
  std::map<std::string, uint32_t> failing_searches_;
  std::map<std::string, uint32_t> failing_conversions_;
  std::map<std::string, std::string> executables_;
  std::map<std::string, uint32_t> read_only_dirs_;
};

}  // namespace kova::fake
