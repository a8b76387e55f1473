// The wide-character file search. Names come back in UTF-16 and leave here
// in UTF-8, whatever the console's code page: the name shown and the name
// that opens the entry again are one and the same, but for a lone
// surrogate (see wide.h).
#include "platform/win32/dir_search.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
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
uint64_t ticks(uint64_t v) {
  if (v < 0x8000000000000000ULL) return v;
  return v >= 0xC000000000000000ULL ? 0 : 0x7FFFFFFFFFFFFFFFULL;
}
uint64_t ticks(const FILETIME& t) { return ticks((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime); }
uint64_t ticks(const LARGE_INTEGER& t) { return ticks(static_cast<uint64_t>(t.QuadPart)); }

// One result as the system gave it, from either kind of search.
struct Record {
  const wchar_t* name = nullptr;
  size_t units = 0;  // of the name, up to its NUL and at most MAX_PATH
  DWORD attributes = 0;
  uint64_t creation_time = 0;
  uint64_t access_time = 0;
  uint64_t write_time = 0;
  uint64_t size = 0;
};

bool ends_in_lnk(const wchar_t* name, size_t units) {
  if (units < 4) return false;
  const wchar_t* e = name + units - 4;
  return e[0] == L'.' && (e[1] | 0x20) == L'l' && (e[2] | 0x20) == L'n' && (e[3] | 0x20) == L'k';
}

// An entry that is opened again (a folder searched below, a reparse point,
// a shortcut) keeps a lone surrogate in its open name.
bool reopened(const Record& r) {
  return (r.attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0 ||
         ends_in_lnk(r.name, r.units);
}

// The output must be in UTF-8 for a name whose first character lies above
// U+00FF, and, on a console, for one the console's code page cannot hold:
// shown in that code page it would lose characters. Every code page holds
// ASCII, and output that is no console is in UTF-8 already.
bool needs_utf8(const Record& r, bool ascii) {
  if (r.units > 0 && static_cast<uint16_t>(r.name[0]) > 0xFF) return true;
  return !ascii && stdout_is_console() &&
         !code_page_holds(console_output_code_page(), std::wstring_view(r.name, r.units));
}

// The whole result into d; the name keeps the buffer of the result
// before, so a search read by next allocates no string a name.
void fill(const Record& r, FindData& d) {
  std::string name = std::move(d.name);
  d = FindData{};
  d.attributes = r.attributes;
  d.creation_time = r.creation_time;
  d.access_time = r.access_time;
  d.write_time = r.write_time;
  d.size = r.size;
  d.name_width = static_cast<uint32_t>(r.units);
  const std::wstring_view wide(r.name, r.units);
  WideScan scan;
  name.resize(r.units * kUtf8BytesPerUnit);
  name.resize(utf8_into(wide, name.data(), false, scan));
  d.name = std::move(name);
  d.wide_first = needs_utf8(r, scan.ascii);
  if (scan.lone_surrogate && reopened(r)) d.open_name = to_utf8(wide, true);
}

// Room for one name in a batch: its shown form and its open form, each
// with a NUL.
constexpr size_t kNameRoom = 2 * (MAX_PATH * kUtf8BytesPerUnit + 1);
// A batch of names: at most this many bytes of text, and this many names.
constexpr size_t kBatchBytes = size_t{1} << 16;
constexpr size_t kBatchNames = 1024;

// A search's results one at a time, and its batches of names; the kind of
// search gives the records (advance).
class Search : public DirSearch {
 public:
  bool next(FindData& out) final {
    if (!advance()) return false;
    fill(record_, out);
    return true;
  }

  // The names of a batch go one after another into one buffer of the
  // search, converted straight from the system's record: no string a name.
  std::span<const FoundName> next_names() final {
    batch_.clear();
    if (!text_) text_ = std::make_unique<char[]>(kBatchBytes);
    size_t used = 0;
    while (batch_.size() < kBatchNames && used + kNameRoom <= kBatchBytes && advance()) {
      const Record& r = record_;
      const std::wstring_view wide(r.name, r.units);
      WideScan scan;
      char* shown = text_.get() + used;
      const size_t n = utf8_into(wide, shown, false, scan);
      shown[n] = '\0';
      used += n + 1;
      FoundName& f = batch_.emplace_back();
      f.name = std::string_view(shown, n);
      f.attributes = r.attributes;
      f.wide_first = needs_utf8(r, scan.ascii);
      if (scan.lone_surrogate && reopened(r)) {
        char* open = text_.get() + used;
        const size_t m = utf8_into(wide, open, true, scan);
        open[m] = '\0';
        used += m + 1;
        f.open_name = std::string_view(open, m);
      }
    }
    return batch_;
  }

 protected:
  explicit Search(int denied_retries) : denied_retries_(denied_retries) {}
  // Moves record_ to the next result; false at the end.
  virtual bool advance() = 0;

  // A read the system refuses is tried again, a bounded number of times, so
  // a directory that keeps refusing ends instead of holding its reader.
  template <typename Read>
  bool read_with_retries(const Read& read) const {
    for (int tries = 0;; ++tries) {
      if (read()) return true;
      if (GetLastError() != ERROR_ACCESS_DENIED || tries >= denied_retries_) return false;
    }
  }

  Record record_;

 private:
  int denied_retries_;
  std::unique_ptr<char[]> text_;  // the names of the last batch
  std::vector<FoundName> batch_;
};

// A search by pattern: FindFirstFileExW and FindNextFileW.
class FindSearch final : public Search {
 public:
  FindSearch(HANDLE h, const WIN32_FIND_DATAW& first, int denied_retries)
      : Search(denied_retries), handle_(h), data_(first) {}
  ~FindSearch() override { FindClose(handle_); }
  FindSearch(const FindSearch&) = delete;
  FindSearch& operator=(const FindSearch&) = delete;

 private:
  bool advance() override {
    if (done_) return false;
    if (have_first_) {
      have_first_ = false;
    } else if (!read_with_retries([this] { return FindNextFileW(handle_, &data_) != FALSE; })) {
      done_ = true;
      return false;
    }
    const WIN32_FIND_DATAW& w = data_;
    record_.name = w.cFileName;
    // The system terminates the name; the bound only guards a record that
    // it did not.
    record_.units = wcsnlen(w.cFileName, MAX_PATH);
    record_.attributes = w.dwFileAttributes;
    record_.creation_time = ticks(w.ftCreationTime);
    record_.access_time = ticks(w.ftLastAccessTime);
    record_.write_time = ticks(w.ftLastWriteTime);
    record_.size = (static_cast<uint64_t>(w.nFileSizeHigh) << 32) | w.nFileSizeLow;
    return true;
  }

  HANDLE handle_;
  WIN32_FIND_DATAW data_;
  bool have_first_ = true;
  bool done_ = false;
};

// The search of a whole folder: its records read straight from the folder,
// many at a time, as the pattern search gets them too (the same fields,
// the same order), without its copy of each record.
constexpr size_t kFolderRead = size_t{1} << 16;
constexpr size_t kNameAt = offsetof(FILE_FULL_DIR_INFO, FileName);

class FolderSearch final : public Search {
 public:
  FolderSearch(HANDLE folder, std::unique_ptr<unsigned char[]> first, int denied_retries)
      : Search(denied_retries), folder_(folder), buffer_(std::move(first)) {}
  ~FolderSearch() override { CloseHandle(folder_); }
  FolderSearch(const FolderSearch&) = delete;
  FolderSearch& operator=(const FolderSearch&) = delete;

 private:
  bool advance() override {
    for (;;) {
      if (done_) return false;
      if (at_ != kNone) {
        if (take(at_)) return true;
        done_ = true;
        return false;
      }
      if (!read_with_retries([this] {
            return GetFileInformationByHandleEx(folder_, FileFullDirectoryInfo, buffer_.get(), kFolderRead) != FALSE;
          })) {
        done_ = true;
        return false;
      }
      at_ = 0;
    }
  }

  // The record at offset at into record_, and at_ moved past it; false for
  // a record that does not lie whole within the buffer.
  bool take(size_t at) {
    if (at + kNameAt > kFolderRead) return false;
    FILE_FULL_DIR_INFO head;
    std::memcpy(&head, buffer_.get() + at, kNameAt);
    const size_t name_bytes = head.FileNameLength;
    if (name_bytes % sizeof(wchar_t) != 0 || name_bytes > kFolderRead - at - kNameAt) return false;
    // The system puts each record on 8 bytes; only the name is read in
    // place, so a driver that packs them closer costs nothing but its
    // name's own alignment.
    const size_t next = head.NextEntryOffset;
    if (next != 0 && (next % alignof(wchar_t) != 0 || next < kNameAt + name_bytes || next > kFolderRead - at)) {
      return false;
    }
    const auto* name = reinterpret_cast<const wchar_t*>(buffer_.get() + at + kNameAt);
    record_.name = name;
    record_.units = wcsnlen(name, std::min<size_t>(name_bytes / sizeof(wchar_t), MAX_PATH));
    record_.attributes = head.FileAttributes;
    record_.creation_time = ticks(head.CreationTime);
    record_.access_time = ticks(head.LastAccessTime);
    record_.write_time = ticks(head.LastWriteTime);
    record_.size = static_cast<uint64_t>(head.EndOfFile.QuadPart);
    at_ = next == 0 ? kNone : at + next;
    return true;
  }

  static constexpr size_t kNone = ~size_t{0};
  HANDLE folder_;
  std::unique_ptr<unsigned char[]> buffer_;
  size_t at_ = 0;  // the next record in the buffer; kNone: read again
  bool done_ = false;
};

// The folder of a filespec that asks for every entry of it ("dir\*"), and
// only of a plain folder: a reparse point, a device or anything that is
// no folder goes to the pattern search, which opens only folders.
bool whole_folder(const std::wstring& wide, std::wstring& folder) {
  if (wide.size() < 2 || wide.compare(wide.size() - 2, 2, L"\\*") != 0) return false;
  folder.assign(wide, 0, wide.size() - 1);
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

std::unique_ptr<DirSearch> folder_search(const std::wstring& folder, int denied_retries) {
  HANDLE h = CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  auto buffer = std::make_unique_for_overwrite<unsigned char[]>(kFolderRead);
  if (!GetFileInformationByHandleEx(h, FileFullDirectoryRestartInfo, buffer.get(), kFolderRead)) {
    CloseHandle(h);
    return nullptr;
  }
  return std::make_unique<FolderSearch>(h, std::move(buffer), denied_retries);
}

FindStart find_wide(const std::wstring& wide, int denied_retries) {
  // Anything the folder search does not take, and every failure to start
  // one, goes to the pattern search, which gives the system's own answer.
  std::wstring folder;
  if (whole_folder(wide, folder)) {
    if (std::unique_ptr<DirSearch> s = folder_search(folder, denied_retries)) return s;
  }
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
