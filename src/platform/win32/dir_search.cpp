// The wide-character file search. Names come back in UTF-16 and leave here
// in the encoding they are written in: UTF-8 when the first code unit lies
// above U+00FF (the console is switched to UTF-8 for them), otherwise the
// ANSI code page, whatever follows the first character.
#include "platform/win32/dir_search.h"

#include <windows.h>

#include <cwchar>
#include <memory>
#include <vector>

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

// UTF-16 to the given code page, sized by the conversion's own answer. A
// character the ANSI code page lacks becomes its default character, not a
// look-alike letter that would name another file.
bool narrow(UINT code_page, const wchar_t* text, int units, std::string& out) {
  out.clear();
  if (units == 0) return true;
  const DWORD flags = code_page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int need = WideCharToMultiByte(code_page, flags, text, units, nullptr, 0, nullptr, nullptr);
  if (need <= 0) return false;
  out.resize(static_cast<size_t>(need));
  const int got = WideCharToMultiByte(code_page, flags, text, units, out.data(), need, nullptr, nullptr);
  if (got <= 0) return false;
  out.resize(static_cast<size_t>(got));
  return true;
}

bool ends_in_lnk(const wchar_t* name, size_t units) {
  if (units < 4) return false;
  const wchar_t* e = name + units - 4;
  return e[0] == L'.' && (e[1] | 0x20) == L'l' && (e[2] | 0x20) == L'n' && (e[3] | 0x20) == L'k';
}

bool ascii(const std::string& s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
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
  d.wide_first = units > 0 && static_cast<uint16_t>(w.cFileName[0]) > 0xFF;
  const UINT cp = d.wide_first ? CP_UTF8 : CP_ACP;
  const bool named = narrow(cp, w.cFileName, static_cast<int>(units), d.name);
  if (!named) {
    // No name the console could show: one placeholder per code unit keeps
    // the width right and the entry listed.
    d.name.assign(units, '?');
  }
  // The ANSI form may have lost characters (or be placeholders): an entry
  // that is opened again, a folder searched below included, keeps its name
  // whole. A UTF-8 or an ASCII name is whole already.
  const bool reopened = (w.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0 ||
                        ends_in_lnk(w.cFileName, units);
  if (reopened && (!named || (!d.wide_first && !ascii(d.name)))) {
    if (!narrow(CP_UTF8, w.cFileName, static_cast<int>(units), d.open_name) || d.open_name == d.name) {
      d.open_name.clear();
    }
  }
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

// The filespec in UTF-16, terminator included. A UTF-8 one must be valid:
// a byte that is not would stand for some other name.
Result<std::vector<wchar_t>> widened(UINT code_page, const std::string& text) {
  const DWORD flags = code_page == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
  const int need = MultiByteToWideChar(code_page, flags, text.c_str(), -1, nullptr, 0);
  if (need <= 0) return Error{kConversionFailed | GetLastError()};
  std::vector<wchar_t> wide(static_cast<size_t>(need));
  if (MultiByteToWideChar(code_page, flags, text.c_str(), -1, wide.data(), need) <= 0) {
    return Error{kConversionFailed | GetLastError()};
  }
  return wide;
}

FindStart find_wide(const std::vector<wchar_t>& wide, int denied_retries) {
  WIN32_FIND_DATAW first;
  HANDLE h = FindFirstFileExW(wide.data(), FindExInfoBasic, &first, FindExSearchNameMatch, nullptr,
                              FIND_FIRST_EX_LARGE_FETCH);
  if (h == INVALID_HANDLE_VALUE) return Error{GetLastError()};
  return std::unique_ptr<DirSearch>(std::make_unique<FindSearch>(h, first, denied_retries));
}

}  // namespace

FindStart find_first(const std::string& filespec, int denied_retries) {
  const Result<std::vector<wchar_t>> wide = widened(CP_ACP, filespec);
  if (!wide) return Error{wide.error()};
  return find_wide(*wide, denied_retries);
}

FindStart find_first_open(const std::string& filespec, int denied_retries) {
  const Result<std::vector<wchar_t>> wide = widened(CP_UTF8, filespec);
  if (!wide) return Error{wide.error()};
  return find_wide(*wide, denied_retries);
}

Result<std::string> open_path(const std::string& path) {
  const Result<std::vector<wchar_t>> wide = widened(CP_ACP, path);
  if (!wide) return Error{wide.error()};
  std::string out;
  // The terminator stays behind.
  if (!narrow(CP_UTF8, wide->data(), static_cast<int>(wide->size() - 1), out)) {
    return Error{kConversionFailed | GetLastError()};
  }
  return out;
}

}  // namespace kova::platform::win32
