// The wide-character file search. Names come back in UTF-16 and leave here
// in UTF-8, whatever the console's code page: the name shown and the name
// that opens the entry again are one and the same, but for a lone
// surrogate (see wide.h).
#include "platform/win32/dir_search.h"

#include <windows.h>

#include <cwchar>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// An entry that is opened again (a folder searched below, a reparse point,
// a shortcut) keeps a lone surrogate in its open name.
bool reopened(const WIN32_FIND_DATAW& w, size_t units) {
  return (w.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0 ||
         ends_in_lnk(w.cFileName, units);
}

// The output must be in UTF-8 for a name whose first character lies above
// U+00FF, and for one the console's code page cannot hold: shown in that
// code page it would lose characters. Every code page holds ASCII.
bool needs_utf8(const wchar_t* name, size_t units, bool ascii) {
  if (units > 0 && static_cast<uint16_t>(name[0]) > 0xFF) return true;
  return !ascii && !code_page_holds(console_output_code_page(), std::wstring_view(name, units));
}

// The system terminates the name; the bound only guards a record that it
// did not.
size_t name_units(const WIN32_FIND_DATAW& w) { return wcsnlen(w.cFileName, MAX_PATH); }

// The whole result into d; the name keeps the buffer of the result
// before, so a search read by next allocates no string a name.
void fill(const WIN32_FIND_DATAW& w, FindData& d) {
  std::string name = std::move(d.name);
  d = FindData{};
  d.attributes = w.dwFileAttributes;
  d.creation_time = ticks(w.ftCreationTime);
  d.access_time = ticks(w.ftLastAccessTime);
  d.write_time = ticks(w.ftLastWriteTime);
  d.size = (static_cast<uint64_t>(w.nFileSizeHigh) << 32) | w.nFileSizeLow;
  const size_t units = name_units(w);
  d.name_width = static_cast<uint32_t>(units);
  const std::wstring_view wide(w.cFileName, units);
  WideScan scan;
  name.resize(units * kUtf8BytesPerUnit);
  name.resize(utf8_into(wide, name.data(), false, scan));
  d.name = std::move(name);
  d.wide_first = needs_utf8(w.cFileName, units, scan.ascii);
  if (scan.lone_surrogate && reopened(w, units)) d.open_name = to_utf8(wide, true);
}

// Room for one name in a batch: its shown form and its open form, each
// with a NUL.
constexpr size_t kNameRoom = 2 * (MAX_PATH * kUtf8BytesPerUnit + 1);
// A batch of names: at most this many bytes of text, and this many names.
constexpr size_t kBatchBytes = size_t{1} << 16;
constexpr size_t kBatchNames = 1024;

class FindSearch final : public DirSearch {
 public:
  FindSearch(HANDLE h, const WIN32_FIND_DATAW& first, int denied_retries)
      : handle_(h), data_(first), denied_retries_(denied_retries) {}
  ~FindSearch() override { FindClose(handle_); }
  FindSearch(const FindSearch&) = delete;
  FindSearch& operator=(const FindSearch&) = delete;

  bool next(FindData& out) override {
    if (!advance()) return false;
    fill(data_, out);
    return true;
  }

  // The names of a batch go one after another into one buffer of the
  // search, converted straight from the system's record: no string a name.
  std::span<const FoundName> next_names() override {
    batch_.clear();
    if (!text_) text_ = std::make_unique<char[]>(kBatchBytes);
    size_t used = 0;
    while (batch_.size() < kBatchNames && used + kNameRoom <= kBatchBytes && advance()) {
      const WIN32_FIND_DATAW& w = data_;
      const size_t units = name_units(w);
      const std::wstring_view wide(w.cFileName, units);
      WideScan scan;
      char* shown = text_.get() + used;
      const size_t n = utf8_into(wide, shown, false, scan);
      shown[n] = '\0';
      used += n + 1;
      FoundName& f = batch_.emplace_back();
      f.name = std::string_view(shown, n);
      f.attributes = w.dwFileAttributes;
      f.wide_first = needs_utf8(w.cFileName, units, scan.ascii);
      if (scan.lone_surrogate && reopened(w, units)) {
        char* open = text_.get() + used;
        const size_t m = utf8_into(wide, open, true, scan);
        open[m] = '\0';
        used += m + 1;
        f.open_name = std::string_view(open, m);
      }
    }
    return batch_;
  }

 private:
  // Moves to the next result; false at the end.
  bool advance() {
    if (done_) return false;
    if (have_first_) {
      have_first_ = false;
      return true;
    }
    if (read_next()) return true;
    done_ = true;
    return false;
  }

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
  std::unique_ptr<char[]> text_;  // the names of the last batch
  std::vector<FoundName> batch_;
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
