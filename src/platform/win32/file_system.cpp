// Paths, file status and text files on Windows: the wide path calls, the
// shell's path helpers and the C runtime, whose text mode turns CR LF into
// LF on reading and LF into CR LF on writing. Paths are UTF-8 here and
// UTF-16 to the system, so every name reaches its file whatever the
// console's code page.
#include <windows.h>

#include <direct.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/text_pieces.h"
#include "platform/utf.h"
#include "platform/win32/crt_error.h"
#include "platform/win32/dir_search.h"
#include "platform/win32/on_demand.h"
#include "platform/win32/regular_file.h"
#include "platform/win32/wide.h"

namespace kova::platform::win32 {

namespace {

constexpr DWORD kPathBuffer = MAX_PATH;  // 260, the terminator included

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

class CrtOutput final : public TextOutput {
 public:
  explicit CrtOutput(FileHandle f) : file_(std::move(f)) {}
  void write(const std::string& text) override { std::fwrite(text.data(), 1, text.size(), file_.get()); }

 private:
  FileHandle file_;
};

// The result of a call that fills a path buffer of 260 code units and
// returns the length, 0 on failure or the size it would need.
Result<std::string> fitted(DWORD length, const wchar_t* buffer) {
  if (length == 0) return Error{GetLastError()};
  if (length >= kPathBuffer) return Error{ERROR_FILENAME_EXCED_RANGE};
  return to_utf8(buffer, length);
}

// A path that has no UTF-16 form names no file: the calls that test a
// path answer no for it.
std::wstring wide_or_empty(const std::string& path) {
  Result<std::wstring> w = to_wide(path);
  return w ? std::move(*w) : std::wstring();
}

// The wide-character file search, the wide path calls and the C runtime's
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
  // Paths are UTF-8 already: the open form is the path itself, once it is
  // known to have a UTF-16 form.
  Result<std::string> open_path(const std::string& path) override {
    const Result<std::wstring> w = to_wide(path);
    if (!w) return Error{w.error()};
    return path;
  }
  FindStart find_first_open(const std::string& open_filespec, FindDetail detail) override {
    return find_first(open_filespec, detail);
  }
  // The wide search's own limit: UTF-16 code units, not bytes.
  size_t open_path_length(std::string_view open_path) const override { return utf16_width(open_path); }
  Result<std::string> full_path(const std::string& path) override;
  Result<std::string> current_directory() override;
  int current_drive() override { return _getdrive(); }
  bool is_root(const std::string& full) override;
  bool is_unc(const std::string& path) override { return on_demand::PathIsUNCW(wide_or_empty(path).c_str()) != FALSE; }
  // The call answers with the directory attribute (16), not with TRUE.
  bool is_directory(const std::string& path) override {
    const std::wstring w = wide_or_empty(path);
    return !w.empty() && on_demand::PathIsDirectoryW(w.c_str()) != FALSE;
  }
  bool exists(const std::string& path) override {
    const std::wstring w = wide_or_empty(path);
    return !w.empty() && on_demand::PathFileExistsW(w.c_str()) != FALSE;
  }
  Result<FileStatus> status(const std::string& path) override;
  Result<std::string> search_executable(const std::string& name) override;
  Result<std::unique_ptr<TextInput>> open_text_read(const std::string& path) override;
  Result<std::unique_ptr<TextOutput>> create_text_write(const std::string& path) override;
  // The Windows build keeps the order of the configuration files as it is.
  Result<std::unique_ptr<TextInput>> open_trusted_text_read(const std::string& path, std::string& distrust) override {
    distrust.clear();
    return open_text_read(path);
  }
  Status create_new_text_file(const std::string& path, std::string_view text) override;
  Status make_directory(const std::string& path) override;
};

Result<std::string> WinFileSystem::full_path(const std::string& path) {
  const Result<std::wstring> w = to_wide(path);
  if (!w) return Error{w.error()};
  wchar_t buffer[kPathBuffer] = {};
  const DWORD n = GetFullPathNameW(w->c_str(), kPathBuffer, buffer, nullptr);
  return fitted(n, buffer);
}

Result<std::string> WinFileSystem::current_directory() {
  const DWORD need = GetCurrentDirectoryW(0, nullptr);
  if (need == 0) return Error{GetLastError()};
  std::vector<wchar_t> buffer(need + 1, L'\0');
  const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
  if (n == 0) return Error{GetLastError()};
  // The folder changed between the two calls.
  if (n >= buffer.size()) return Error{ERROR_INSUFFICIENT_BUFFER};
  return to_utf8(buffer.data(), n);
}

bool WinFileSystem::is_root(const std::string& full) { return full.size() == 3 && full[1] == ':' && full[2] == '\\'; }

Result<FileStatus> WinFileSystem::status(const std::string& path) {
  const Result<std::wstring> w = to_wide(path);
  if (!w) return Error{w.error()};
  struct _stat64 sb;
  SetLastError(ERROR_SUCCESS);
  if (_wstat64(w->c_str(), &sb) != 0) return Error{crt_error()};
  FileStatus st;
  st.is_dir = (sb.st_mode & _S_IFDIR) != 0;
  return st;
}

Result<std::string> WinFileSystem::search_executable(const std::string& name) {
  const Result<std::wstring> w = to_wide(name);
  if (!w) return Error{w.error()};
  wchar_t buffer[kPathBuffer] = {};
  const DWORD n = SearchPathW(nullptr, w->c_str(), L".exe", kPathBuffer, buffer, nullptr);
  return fitted(n, buffer);
}

Result<std::unique_ptr<TextInput>> WinFileSystem::open_text_read(const std::string& path) {
  const Result<std::wstring> wide = to_wide(path);
  if (!wide) return Error{wide.error()};
  // A device (a link to /dev/zero under wine, CON, NUL) or a pipe is no
  // configuration file, and is never opened.
  auto raw = read_regular_file(*wide, kMaxTextFileBytes);
  if (!raw) return Error{raw.error()};
  // The bytes as text mode reads them: the same rule as the POSIX build.
  return std::unique_ptr<TextInput>(std::make_unique<MemoryTextInput>(text_mode(std::move(*raw))));
}

Result<std::unique_ptr<TextOutput>> WinFileSystem::create_text_write(const std::string& path) {
  const Result<std::wstring> w = to_wide(path);
  if (!w) return Error{w.error()};
  SetLastError(ERROR_SUCCESS);
  FileHandle f(_wfopen(w->c_str(), L"w"));
  if (!f) return Error{crt_error()};
  return std::unique_ptr<TextOutput>(std::make_unique<CrtOutput>(std::move(f)));
}

namespace {

// Marks an open file to go when its last handle closes, or takes the mark
// back. The system closes the handles of a process however it ends, so a
// marked temporary file never outlives the program.
bool mark_for_deletion(HANDLE h, bool remove) {
  FILE_DISPOSITION_INFO info{};
  info.DeleteFile = remove ? TRUE : FALSE;
  return SetFileInformationByHandle(h, FileDispositionInfo, &info, sizeof info) != FALSE;
}

}  // namespace

Status WinFileSystem::create_new_text_file(const std::string& path, std::string_view text) {
  // Text mode as the C runtime writes it: every LF leaves as CR LF.
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n') bytes.push_back('\r');
    bytes.push_back(c);
  }
  const Result<std::wstring> wide_path = to_wide(path);
  if (!wide_path) return Error{wide_path.error()};
  const std::wstring& target = *wide_path;
  std::wstring temp;
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int attempt = 0; h == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
    temp = target + L".new-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt);
    h = CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return Error{GetLastError()};
  }
  if (h == INVALID_HANDLE_VALUE) return Error{ERROR_FILE_EXISTS};
  // Ctrl-C, a closed console window or a killed process while the file is
  // written: the mark takes the temporary file away with the handle.
  const bool marked = mark_for_deletion(h, true);
  DWORD error = 0;
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0 && error == 0) {
    const DWORD chunk = left > 0x10000 ? 0x10000 : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!WriteFile(h, p, chunk, &written, nullptr) || written == 0) {
      error = GetLastError() != 0 ? GetLastError() : static_cast<DWORD>(ERROR_WRITE_FAULT);
    }
    p += written;
    left -= written;
  }
  // What a close would report of the data, before the file gets its name.
  if (error == 0 && !FlushFileBuffers(h)) error = GetLastError();
  // A hard link to the finished file fails on any name that is there, a
  // dangling link included (wine's move without replace would replace
  // one); the mark is off only while the link is made, and back on so
  // that the close takes the temporary name away. Where the file system
  // has no hard links, a move without MOVEFILE_REPLACE_EXISTING, which
  // fails on an existing name on Windows, once the handle is closed.
  bool linked = false;
  bool move = false;
  if (error == 0 && (!marked || mark_for_deletion(h, false))) {
    linked = CreateHardLinkW(target.c_str(), temp.c_str(), nullptr) != FALSE;
    if (!linked) {
      error = GetLastError();
      move = error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED;
    }
    if (!move && marked) mark_for_deletion(h, true);
  } else if (error == 0) {
    error = GetLastError();
  }
  if (!CloseHandle(h) && error == 0 && !linked) error = GetLastError();
  if (move) error = MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) ? 0 : GetLastError();
  // Unmarked (the system refused the mark) or kept for the move that
  // failed: the name is taken away here.
  if (linked || error != 0) DeleteFileW(temp.c_str());
  if (error != 0) {
    SetLastError(error);
    return Error{error};
  }
  return ok_status();
}

Status WinFileSystem::make_directory(const std::string& path) {
  const Result<std::wstring> w = to_wide(path);
  if (!w) return Error{w.error()};
  if (CreateDirectoryW(w->c_str(), nullptr) != FALSE) return ok_status();
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS) return ok_status();
  return Error{error};
}

}  // namespace

}  // namespace kova::platform::win32

namespace kova::platform::backend {

std::unique_ptr<FileSystem> make_file_system() { return std::make_unique<win32::WinFileSystem>(); }

}  // namespace kova::platform::backend
