/*
 * Declares a file system class that fills in the FileSystem interface for POSIX paths. Paths that
 * may not be found come back as optionals, while the two text file calls hand over an owning
 * pointer and take an int reference for the error. The class declares no data members, so no state
 * is carried between calls here.
 */
#pragma once

#include "platform/file_system.h"

namespace kova::platform::posix {

class PosixFileSystem final : public FileSystem {
 public:
  char separator() const override;
  size_t max_path() const override;
  bool has_drive_letters() const override;
  FindStart find_first(const std::string& filespec, FindDetail detail) override;
  std::optional<std::string> full_path(const std::string& path) override;
  std::optional<std::string> current_directory() override;
  int current_drive() override;
  bool is_root(const std::string& full) override;
  bool is_unc(const std::string& path) override;
  bool is_directory(const std::string& path) override;
  bool exists(const std::string& path) override;
  FileStatus status(const std::string& path) override;
  std::optional<std::string> search_executable(const std::string& name) override;
  std::unique_ptr<TextInput> open_text_read(const std::string& path, int& error) override;
  std::unique_ptr<TextOutput> create_text_write(const std::string& path, int& error) override;
  bool make_directory(const std::string& path) override;
};

}  // namespace kova::platform::posix
