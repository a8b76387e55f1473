// Paths, file status and text files on Windows: the ANSI path calls, the
// shell's path helpers and the C runtime, whose text mode turns CR LF into
// LF on reading and LF into CR LF on writing.
#include "platform/win32/file_system.h"

#include <windows.h>
#include <direct.h>
#include <shlwapi.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/win32/dir_search.h"

namespace kova::platform::win32 {

namespace {

constexpr DWORD kPathBuffer = MAX_PATH;  // 260, the terminator included

class CrtInput final : public TextInput {
 public:
  explicit CrtInput(FILE* f) : f_(f) {}
  ~CrtInput() override { std::fclose(f_); }
  CrtInput(const CrtInput&) = delete;
  CrtInput& operator=(const CrtInput&) = delete;

  bool read_piece(std::string& out, size_t max_chars) override {
    if (max_chars == 0) return false;
    buffer_.assign(max_chars + 1, '\0');
    const int size = buffer_.size() > 0x7fffffff ? 0x7fffffff : static_cast<int>(buffer_.size());
    if (std::fgets(buffer_.data(), size, f_) == nullptr) return false;
    // A NUL byte in the file ends the piece, as fgets hands it back.
    out.assign(buffer_.data());
    return true;
  }

 private:
  FILE* f_;
  std::vector<char> buffer_;
};

class CrtOutput final : public TextOutput {
 public:
  explicit CrtOutput(FILE* f) : f_(f) {}
  ~CrtOutput() override { std::fclose(f_); }
  CrtOutput(const CrtOutput&) = delete;
  CrtOutput& operator=(const CrtOutput&) = delete;

  void write(const std::string& text) override { std::fwrite(text.data(), 1, text.size(), f_); }

 private:
  FILE* f_;
};

// The result of a call that fills a path buffer of 260 and returns the
// length, 0 on failure or the size it would need.
std::optional<std::string> fitted(DWORD length, const char* buffer) {
  if (length == 0 || length >= kPathBuffer) return std::nullopt;
  return std::string(buffer, length);
}

}  // namespace

char WinFileSystem::separator() const { return '\\'; }
size_t WinFileSystem::max_path() const { return MAX_PATH; }
bool WinFileSystem::has_drive_letters() const { return true; }

// Windows hands back every field of a result in one call, so the detail
// asked for changes nothing here.
FindStart WinFileSystem::find_first(const std::string& filespec, FindDetail) { return win32::find_first(filespec); }

std::optional<std::string> WinFileSystem::full_path(const std::string& path) {
  char buffer[kPathBuffer] = {};
  const DWORD n = GetFullPathNameA(path.c_str(), kPathBuffer, buffer, nullptr);
  return fitted(n, buffer);
}

std::optional<std::string> WinFileSystem::current_directory() {
  const DWORD need = GetCurrentDirectoryA(0, nullptr);
  if (need == 0) return std::nullopt;
  std::vector<char> buffer(need + 1, '\0');
  const DWORD n = GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data());
  if (n == 0 || n >= buffer.size()) return std::nullopt;
  return std::string(buffer.data(), n);
}

int WinFileSystem::current_drive() { return _getdrive(); }

bool WinFileSystem::is_root(const std::string& full) {
  return full.size() == 3 && full[1] == ':' && full[2] == '\\';
}

bool WinFileSystem::is_unc(const std::string& path) { return PathIsUNCA(path.c_str()) != FALSE; }
// The call answers with the directory attribute (16), not with TRUE.
bool WinFileSystem::is_directory(const std::string& path) { return PathIsDirectoryA(path.c_str()) != FALSE; }
bool WinFileSystem::exists(const std::string& path) { return PathFileExistsA(path.c_str()) != FALSE; }

FileStatus WinFileSystem::status(const std::string& path) {
  FileStatus st;
  struct _stat64 sb;
  if (_stat64(path.c_str(), &sb) != 0) return st;
  st.ok = true;
  st.is_dir = (sb.st_mode & _S_IFDIR) != 0;
  return st;
}

std::optional<std::string> WinFileSystem::search_executable(const std::string& name) {
  char buffer[kPathBuffer] = {};
  const DWORD n = SearchPathA(nullptr, name.c_str(), ".exe", kPathBuffer, buffer, nullptr);
  return fitted(n, buffer);
}

std::unique_ptr<TextInput> WinFileSystem::open_text_read(const std::string& path, int& error) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) {
    error = errno;
    return nullptr;
  }
  error = 0;
  return std::make_unique<CrtInput>(f);
}

std::unique_ptr<TextOutput> WinFileSystem::create_text_write(const std::string& path, int& error) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) {
    error = errno;
    return nullptr;
  }
  error = 0;
  return std::make_unique<CrtOutput>(f);
}

bool WinFileSystem::make_directory(const std::string& path) {
  return CreateDirectoryA(path.c_str(), nullptr) != FALSE || GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace kova::platform::win32
