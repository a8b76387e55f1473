// Paths, file status and text files on Windows: the ANSI path calls, the
// shell's path helpers and the C runtime, whose text mode turns CR LF into
// LF on reading and LF into CR LF on writing.
#include <windows.h>
#include <direct.h>
#include <shlwapi.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/win32/crt_error.h"
#include "platform/win32/dir_search.h"

namespace kova::platform::win32 {

namespace {

constexpr DWORD kPathBuffer = MAX_PATH;  // 260, the terminator included

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

class CrtInput final : public TextInput {
 public:
  explicit CrtInput(FileHandle f) : file_(std::move(f)) {}

  bool read_piece(std::string& out, size_t max_chars) override {
    if (max_chars == 0) return false;
    buffer_.assign(max_chars + 1, '\0');
    const int size = buffer_.size() > 0x7fffffff ? 0x7fffffff : static_cast<int>(buffer_.size());
    if (std::fgets(buffer_.data(), size, file_.get()) == nullptr) return false;
    // A NUL byte in the file ends the piece, as fgets hands it back.
    out.assign(buffer_.data());
    return true;
  }

 private:
  FileHandle file_;
  std::vector<char> buffer_;
};

class CrtOutput final : public TextOutput {
 public:
  explicit CrtOutput(FileHandle f) : file_(std::move(f)) {}
  void write(const std::string& text) override { std::fwrite(text.data(), 1, text.size(), file_.get()); }

 private:
  FileHandle file_;
};

// The result of a call that fills a path buffer of 260 and returns the
// length, 0 on failure or the size it would need.
Result<std::string> fitted(DWORD length, const char* buffer) {
  if (length == 0) return Error{GetLastError()};
  if (length >= kPathBuffer) return Error{ERROR_FILENAME_EXCED_RANGE};
  return std::string(buffer, length);
}

// The wide-character file search, the ANSI path calls and the C runtime's
// text files.
class WinFileSystem final : public FileSystem {
 public:
  char separator() const override { return '\\'; }
  size_t max_path() const override { return MAX_PATH; }
  bool has_drive_letters() const override { return true; }
  // Windows hands back every field of a result in one call, so the detail
  // asked for changes nothing here but the retries of a refused read.
  FindStart find_first(const std::string& filespec, FindDetail detail) override {
    return win32::find_first(filespec, detail == FindDetail::kSizes ? 3 : 0);
  }
  Result<std::string> full_path(const std::string& path) override;
  Result<std::string> current_directory() override;
  int current_drive() override { return _getdrive(); }
  bool is_root(const std::string& full) override;
  bool is_unc(const std::string& path) override { return PathIsUNCA(path.c_str()) != FALSE; }
  // The call answers with the directory attribute (16), not with TRUE.
  bool is_directory(const std::string& path) override { return PathIsDirectoryA(path.c_str()) != FALSE; }
  bool exists(const std::string& path) override { return PathFileExistsA(path.c_str()) != FALSE; }
  Result<FileStatus> status(const std::string& path) override;
  Result<std::string> search_executable(const std::string& name) override;
  Result<std::unique_ptr<TextInput>> open_text_read(const std::string& path) override;
  Result<std::unique_ptr<TextOutput>> create_text_write(const std::string& path) override;
  Status make_directory(const std::string& path) override;
};

Result<std::string> WinFileSystem::full_path(const std::string& path) {
  char buffer[kPathBuffer] = {};
  const DWORD n = GetFullPathNameA(path.c_str(), kPathBuffer, buffer, nullptr);
  return fitted(n, buffer);
}

Result<std::string> WinFileSystem::current_directory() {
  const DWORD need = GetCurrentDirectoryA(0, nullptr);
  if (need == 0) return Error{GetLastError()};
  std::vector<char> buffer(need + 1, '\0');
  const DWORD n = GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data());
  if (n == 0) return Error{GetLastError()};
  // The folder changed between the two calls.
  if (n >= buffer.size()) return Error{ERROR_INSUFFICIENT_BUFFER};
  return std::string(buffer.data(), n);
}

bool WinFileSystem::is_root(const std::string& full) {
  return full.size() == 3 && full[1] == ':' && full[2] == '\\';
}

Result<FileStatus> WinFileSystem::status(const std::string& path) {
  struct _stat64 sb;
  SetLastError(ERROR_SUCCESS);
  if (_stat64(path.c_str(), &sb) != 0) return Error{crt_error()};
  FileStatus st;
  st.is_dir = (sb.st_mode & _S_IFDIR) != 0;
  return st;
}

Result<std::string> WinFileSystem::search_executable(const std::string& name) {
  char buffer[kPathBuffer] = {};
  const DWORD n = SearchPathA(nullptr, name.c_str(), ".exe", kPathBuffer, buffer, nullptr);
  return fitted(n, buffer);
}

Result<std::unique_ptr<TextInput>> WinFileSystem::open_text_read(const std::string& path) {
  SetLastError(ERROR_SUCCESS);
  FileHandle f(std::fopen(path.c_str(), "r"));
  if (!f) return Error{crt_error()};
  return std::unique_ptr<TextInput>(std::make_unique<CrtInput>(std::move(f)));
}

Result<std::unique_ptr<TextOutput>> WinFileSystem::create_text_write(const std::string& path) {
  SetLastError(ERROR_SUCCESS);
  FileHandle f(std::fopen(path.c_str(), "w"));
  if (!f) return Error{crt_error()};
  return std::unique_ptr<TextOutput>(std::make_unique<CrtOutput>(std::move(f)));
}

Status WinFileSystem::make_directory(const std::string& path) {
  if (CreateDirectoryA(path.c_str(), nullptr) != FALSE) return ok_status();
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS) return ok_status();
  return Error{error};
}

}  // namespace

}  // namespace kova::platform::win32

namespace kova::platform::backend {

std::unique_ptr<FileSystem> make_file_system() { return std::make_unique<win32::WinFileSystem>(); }

}  // namespace kova::platform::backend
