// An in-memory file system with Windows paths (C:\..., \\server\share),
// attributes, sizes, times, text files and injectable failures.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace kova::fake {

struct FakeNode {
  uint32_t attributes = platform::kAttrArchive;
  uint64_t size = 0;
  uint64_t creation_time = 0;
  uint64_t access_time = 0;
  uint64_t write_time = 0;
  std::string content;  // text files
  uint32_t name_width = 0;  // 0: computed from the UTF-8 name
  bool wide_first = false;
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
  void fail_search(const std::string& filespec) { failing_searches_.insert(fold(filespec)); }
  void fail_conversion(const std::string& filespec, uint32_t code) { failing_conversions_[fold(filespec)] = code; }
  void add_executable(const std::string& name, const std::string& path) { executables_[fold(name)] = path; }
  void deny_writes_below(const std::string& dir) { read_only_dirs_.insert(fold(dir)); }
  // Every search started, with the detail it asked for.
  std::vector<std::pair<std::string, platform::FindDetail>> searches;

  char separator() const override { return '\\'; }
  size_t max_path() const override { return 260; }
  bool has_drive_letters() const override { return true; }
  platform::FindStart find_first(const std::string& filespec, platform::FindDetail detail) override;
  std::optional<std::string> full_path(const std::string& path) override;
  std::optional<std::string> current_directory() override { return cwd_; }
  int current_drive() override;
  bool is_root(const std::string& full) override;
  bool is_unc(const std::string& path) override;
  bool is_directory(const std::string& path) override;
  bool exists(const std::string& path) override;
  platform::FileStatus status(const std::string& path) override;
  std::optional<std::string> search_executable(const std::string& name) override;
  std::unique_ptr<platform::TextInput> open_text_read(const std::string& path, int& error) override;
  std::unique_ptr<platform::TextOutput> create_text_write(const std::string& path, int& error) override;
  bool make_directory(const std::string& path) override;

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
  std::set<std::string> failing_searches_;
  std::map<std::string, uint32_t> failing_conversions_;
  std::map<std::string, std::string> executables_;
  std::set<std::string> read_only_dirs_;
};

}  // namespace kova::fake
