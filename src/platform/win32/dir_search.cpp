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

uint64_t ticks(const FILETIME& t) {
  return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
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
  if (!narrow(cp, w.cFileName, static_cast<int>(units), d.name)) {
    // No name the console could show: one placeholder per code unit keeps
    // the width right and the entry listed.
    d.name.assign(units, '?');
  }
  // The ANSI form may have lost characters; an entry that is opened again
  // keeps its name whole.
  const bool reopened = (w.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || ends_in_lnk(w.cFileName, units);
  if (reopened && !d.wide_first && !ascii(d.name)) narrow(CP_UTF8, w.cFileName, static_cast<int>(units), d.open_name);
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

}  // namespace

FindStart find_first(const std::string& filespec, int denied_retries) {
  const int need = MultiByteToWideChar(CP_ACP, 0, filespec.c_str(), -1, nullptr, 0);
  if (need <= 0) return Error{kConversionFailed | GetLastError()};
  std::vector<wchar_t> wide(static_cast<size_t>(need));
  if (MultiByteToWideChar(CP_ACP, 0, filespec.c_str(), -1, wide.data(), need) <= 0) {
    return Error{kConversionFailed | GetLastError()};
  }
  WIN32_FIND_DATAW first;
  HANDLE h = FindFirstFileExW(wide.data(), FindExInfoBasic, &first, FindExSearchNameMatch, nullptr,
                              FIND_FIRST_EX_LARGE_FETCH);
  if (h == INVALID_HANDLE_VALUE) return Error{GetLastError()};
  return std::unique_ptr<DirSearch>(std::make_unique<FindSearch>(h, first, denied_retries));
}

}  // namespace kova::platform::win32
