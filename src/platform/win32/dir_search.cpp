// The wide-character file search. Names come back in UTF-16 and leave here
// in UTF-8, whatever the console's code page: the name shown and the name
// that opens the entry again are one and the same, but for a lone
// surrogate (see wide.h).
#include "platform/win32/dir_search.h"

#include <windows.h>

#include <cwchar>
#include <memory>
#include <string>

#include "platform/win32/code_page.h"
#include "platform/win32/wide.h"

namespace kova::platform::win32 {

namespace {

// A time outside the file-time range (wine hands those over from the
// Linux file) comes with the high bit set: before 1601 as a small negative
// number, past 30828 wrapped from a large one. Each is clamped to its end
// of the range, so it sorts and prints as the oldest or the newest time.
uint64_t ticks(const FILETIME& t) {
  const uint64_t v = (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  if (v < 0x8000000000000000ULL) return v;
  return v >= 0xC000000000000000ULL ? 0 : 0x7FFFFFFFFFFFFFFFULL;
}

bool ends_in_lnk(const wchar_t* name, size_t units) {
  if (units < 4) return false;
  const wchar_t* e = name + units - 4;
  return e[0] == L'.' && (e[1] | 0x20) == L'l' && (e[2] | 0x20) == L'n' && (e[3] | 0x20) == L'k';
}

void fill(const WIN32_FIND_DATAW& w, FindData& d) {
  d.attributes = w.dwFileAttributes;
  d.creation_time = ticks(w.ftCreationTime);
  d.access_time = ticks(w.ftLastAccessTime);
  d.write_time = ticks(w.ftLastWriteTime);
  d.size = (static_cast<uint64_t>(w.nFileSizeHigh) << 32) | w.nFileSizeLow;
  // The system terminates the name; the bound only guards a record that it
  // did not.
  const size_t units = wcsnlen(w.cFileName, MAX_PATH);
  d.name_width = static_cast<uint32_t>(units);
  const std::wstring_view wide(w.cFileName, units);
  // The output must be in UTF-8 for a name whose first character lies
  // above U+00FF, and for one the console's code page cannot hold: shown
  // in that code page it would lose characters.
  d.wide_first =
      (units > 0 && static_cast<uint16_t>(w.cFileName[0]) > 0xFF) || !code_page_holds(console_output_code_page(), wide);
  bool lone_surrogate = false;
  d.name = to_utf8(wide, false, &lone_surrogate);
  // An entry that is opened again (a folder searched below, a reparse
  // point, a shortcut) keeps a lone surrogate in its open name.
  const bool reopened = (w.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0 ||
                        ends_in_lnk(w.cFileName, units);
  if (lone_surrogate && reopened) d.open_name = to_utf8(wide, true);
}

class FindSearch final : public DirSearch {
 public:
  FindSearch(HANDLE h, const WIN32_FIND_DATAW& first, int denied_retries)
      : handle_(h), data_(first), denied_retries_(denied_retries) {}
  ~FindSearch() override { FindClose(handle_); }
  FindSearch(const FindSearch&) = delete;
  FindSearch& operator=(const FindSearch&) = delete;

  bool next(FindData& out) override {
    if (done_) return false;
    if (have_first_) {
      have_first_ = false;
    } else if (!read_next()) {
      done_ = true;
      return false;
    }
    out = FindData{};
    fill(data_, out);
    return true;
  }

 private:
  // A read the system refuses is tried again, a bounded number of times, so
  // a directory that keeps refusing ends instead of holding its reader.
  bool read_next() {
    for (int tries = 0;; ++tries) {
      if (FindNextFileW(handle_, &data_)) return true;
      if (GetLastError() != ERROR_ACCESS_DENIED || tries >= denied_retries_) return false;
    }
  }

  HANDLE handle_;
  WIN32_FIND_DATAW data_;
  int denied_retries_;
  bool have_first_ = true;
  bool done_ = false;
};

FindStart find_wide(const std::wstring& wide, int denied_retries) {
  WIN32_FIND_DATAW first;
  HANDLE h =
      FindFirstFileExW(wide.data(), FindExInfoBasic, &first, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (h == INVALID_HANDLE_VALUE) return Error{GetLastError()};
  return std::unique_ptr<DirSearch>(std::make_unique<FindSearch>(h, first, denied_retries));
}

}  // namespace

FindStart find_first(const std::string& filespec, int denied_retries) {
  const Result<std::wstring> wide = to_wide(filespec);
  if (!wide) return Error{wide.error()};
  return find_wide(*wide, denied_retries);
}

}  // namespace kova::platform::win32
