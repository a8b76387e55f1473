// Directory search, paths and file status, and the text files of the
// configuration. Paths are byte strings: UTF-8 on Windows (the backend
// speaks UTF-16 to the system), the raw bytes on POSIX. Every call that can fail
// answers with a Result: the value, or the system error number.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/result.h"

namespace kova::platform {

// The Win32 attribute bits, which both backends report.
inline constexpr uint32_t kAttrReadOnly = 0x1;
inline constexpr uint32_t kAttrHidden = 0x2;
inline constexpr uint32_t kAttrSystem = 0x4;
inline constexpr uint32_t kAttrVolume = 0x8;
inline constexpr uint32_t kAttrDirectory = 0x10;
inline constexpr uint32_t kAttrArchive = 0x20;
inline constexpr uint32_t kAttrReparse = 0x400;

// The status part of a search result. Times are FILETIME ticks (100 ns
// since 1601, UTC).
struct EntryStatus {
  uint32_t attributes = 0;
  uint64_t creation_time = 0;
  uint64_t access_time = 0;
  uint64_t write_time = 0;
  uint64_t size = 0;
};

// One search result: the status and the name.
struct FindData : EntryStatus {
  // The name: UTF-8 on Windows, the bytes as the directory holds them on
  // POSIX.
  std::string name;
  uint32_t name_width = 0;  // UTF-16 code units of the name
  // The name needs UTF-8 output: its first UTF-16 code unit lies above
  // U+00FF, or (Windows, where standard output is a console) the console's
  // output code page cannot hold it.
  bool wide_first = false;
  // Windows, for the entries that are opened again (directories, reparse
  // points, names ending in ".lnk") whose name holds a lone surrogate,
  // which name shows as U+FFFD: the name that reaches the entry. Empty
  // otherwise: then name itself is the open name.
  std::string open_name;
  bool size_pending = false;  // a regular file whose size was deferred (DirSearch::defer_sizes)
  // A result whose type the folder does not record (DirSearch::defer_unknown_types):
  // attributes carry only the hidden bit until read_status gives the rest.
  bool status_pending = false;
};

// A result as next_names hands it over: the names-and-types part of a
// result, the name left where the search holds it (NUL-ended; valid until
// the next call of next or next_names on the search). Its width is not
// counted for a reader that shows no columns: it is utf16_width(name),
// the count FindData::name_width holds.
struct FoundName {
  std::string_view name;
  std::string_view open_name;  // as FindData::open_name
  uint32_t attributes = 0;     // sizes and times are not carried
  bool wide_first = false;
  bool status_pending = false;
};

// What the caller will read of each result. Names-and-types lets the POSIX
// backend skip the status call per entry: attributes then carry only the
// directory, hidden and reparse bits, and sizes and times are 0. Sizes adds
// the size of each file (a status call for regular files alone; times stay
// 0), and a read that the system refuses part-way is tried again a few
// times before the search ends.
// Names-then-status: a search that defers_status() gives the names alone
// (attributes only the directory and hidden bits the entry's type shows),
// and the caller asks read_status for each name afterwards, from as many
// threads as it likes; any other search fills every result in full.
enum class FindDetail { kFull, kNamesAndTypes, kSizes, kNamesThenStatus };

class DirSearch {
 public:
  virtual ~DirSearch() = default;
  // Fills out with the next result; false when there are no more.
  virtual bool next(FindData& out) = 0;
  // The next results at once, as many as the search has at hand (at least
  // one while any is left; none at the end): the results next would give,
  // in the same order, without a copy of each name. For a reader that
  // needs names and types alone: a search at the names-and-types level or
  // one that defers_status. The two calls may be mixed; each takes up
  // where the other left off.
  virtual std::span<const FoundName> next_names();

  // A search of the sizes level may leave the sizes of regular files out
  // of its further results (size_pending, size 0), so that a caller can
  // have them looked up in batches on other threads with sizes_of. False,
  // and nothing changes, where a result carries its size at no cost.
  virtual bool defer_sizes() { return false; }
  // The sizes of the named regular files of the searched folder, in order
  // (0 for one that is gone or is no longer a regular file). May run on
  // any thread, beside next, while the search lives.
  virtual void sizes_of(const std::vector<std::string>& names, std::vector<uint64_t>& sizes) const {
    sizes.assign(names.size(), 0);
  }

  // A search of the names-and-types or sizes level may leave out the
  // status call it makes for an entry whose type the folder does not record
  // (network and FUSE file systems often record none), marking the result
  // status_pending, so that a caller can ask read_status for those on
  // other threads. False, and nothing changes, where every result carries
  // its type at no cost.
  virtual bool defer_unknown_types() { return false; }

  // A search of the names-and-types level asks the system about each
  // symbolic link, to tell whether it leads to a folder; a caller that
  // needs no folder bit may have it leave that out: links then come as
  // files, with the reparse bit. False, and nothing changes, where a link's
  // target costs nothing to know.
  virtual bool leave_link_targets() { return false; }

  // Whether the results of next() wait for read_status (names-then-status).
  virtual bool defers_status() const { return false; }
  // The status of the entry name of the searched folder, as a full search
  // reports it, for a search that defers_status() or deferred unknown
  // types; safe to call from several threads at once while the search
  // lives. An entry gone since its name was read fails, and the caller
  // lists it by name alone, as a file.
  virtual Result<EntryStatus> read_status(const char* /*name*/) const { return Error{kErrorNotSupported}; }

 private:
  // What next_names gives by way of next.
  FindData held_;
  FoundName one_;
};

inline std::span<const FoundName> DirSearch::next_names() {
  if (!next(held_)) return {};
  one_ = FoundName{held_.name, held_.open_name, held_.attributes, held_.wide_first, held_.status_pending};
  return {&one_, 1};
}

// A started search, which holds at least one result, or why it did not
// start: the folder is missing (kErrorPathNotFound), nothing matches
// (kErrorFileNotFound), it cannot be read, or the filespec has no UTF-16
// form (see conversion_failed).
using FindStart = Result<std::unique_ptr<DirSearch>>;

// find_first's error when the filespec could not be converted to UTF-16
// (only Windows converts it): the conversion's own system error number
// with bit 29 set, the bit Windows leaves to applications, which no system
// error number (nor errno value) carries.
inline constexpr uint32_t kConversionFailed = 0x20000000;
inline constexpr bool conversion_failed(uint32_t error) { return (error & kConversionFailed) != 0; }
inline constexpr uint32_t conversion_error(uint32_t error) { return error & ~kConversionFailed; }

struct FileStatus {
  bool is_dir = false;
};

// The most of a text file that is read: far past any real configuration
// file. What lies beyond is never read, so a device or an endless file
// cannot hold the program; a line cut there ends at the cut.
inline constexpr size_t kMaxTextFileBytes = size_t{1} << 20;

class TextInput {
 public:
  virtual ~TextInput() = default;
  // Reads like fgets: up to max_chars characters, stopping after a line feed
  // (kept). Text mode: CR LF arrives as LF on Windows. False at end of file.
  virtual bool read_piece(std::string& out, size_t max_chars) = 0;
};

class TextOutput {
 public:
  virtual ~TextOutput() = default;
  // Text mode: LF becomes CR LF on Windows.
  virtual void write(const std::string& text) = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual char separator() const = 0;   // '\\' on Windows, '/' on POSIX
  virtual size_t max_path() const = 0;  // bytes of a path buffer, terminator included
  virtual bool has_drive_letters() const = 0;

  // Starts a search of a path whose last element may hold * and ?.
  virtual FindStart find_first(const std::string& filespec, FindDetail detail) = 0;

  // Paths in the form the open names take (FindData::open_name): on both
  // builds the path itself, which open_path checks on Windows: a path with
  // no UTF-16 form fails as find_first does (see conversion_failed).
  virtual Result<std::string> open_path(const std::string& path) = 0;
  // find_first on a filespec in the open form.
  virtual FindStart find_first_open(const std::string& open_filespec, FindDetail detail) = 0;
  // The length of a path in the open form as max_path counts it: UTF-16
  // code units on Windows, bytes on POSIX.
  virtual size_t open_path_length(std::string_view open_path) const = 0;

  // GetFullPathName: absolute, lexically normalised, trailing separator kept.
  // A result that does not fit max_path fails with kErrorNameTooLong.
  virtual Result<std::string> full_path(const std::string& path) = 0;
  virtual Result<std::string> current_directory() = 0;
  // 1 for A: ... 26 for Z:, 0 when the current directory has no drive letter.
  virtual int current_drive() = 0;
  // The root of a volume as full_path gives it ("C:\\", "/").
  virtual bool is_root(const std::string& full) = 0;
  virtual bool is_unc(const std::string& path) = 0;
  virtual bool is_directory(const std::string& path) = 0;
  virtual bool exists(const std::string& path) = 0;
  // What the path names (links followed; a dangling link is still an entry).
  virtual Result<FileStatus> status(const std::string& path) = 0;
  // Looks for an executable by the default search order (".exe" appended);
  // the full path of the one found.
  virtual Result<std::string> search_executable(const std::string& name) = 0;

  // Text files. A failure carries the system's error number of the failed
  // open (on Windows the one behind the run-time library's errno). Only a
  // regular file is read: the path is looked at before anything is opened,
  // so a device, a pipe or a folder fails without being opened (opening
  // some devices has effects of its own), and what was opened is looked at
  // again. At most kMaxTextFileBytes are read, in text mode: Ctrl-Z ends
  // the text.
  virtual Result<std::unique_ptr<TextInput>> open_text_read(const std::string& path) = 0;
  // open_text_read of a configuration file found in the listed folder,
  // which others may be able to write. The file must also be one its
  // reader may trust, checked on the very descriptor that is read, so no
  // swap of the name between a check and the open slips another file in.
  // When it may not be read, distrust says why and the open fails with
  // kErrorAccessDenied. POSIX: it must belong to the user running the
  // program (or to root) and be writable by neither its group nor others.
  // Windows reads it as ever.
  virtual Result<std::unique_ptr<TextInput>> open_trusted_text_read(const std::string& path, std::string& distrust) = 0;
  virtual Result<std::unique_ptr<TextOutput>> create_text_write(const std::string& path) = 0;
  // Makes a new file at path holding text (text mode), whole or not at all:
  // the text goes to a temporary file in the same folder, every write and
  // the close are checked, and only then is it moved to path, never over
  // anything there (a dangling link included). On any failure the
  // temporary file is gone and path is untouched; the error is the system
  // error number of the step that failed (EEXIST / ERROR_ALREADY_EXISTS
  // when path is taken).
  virtual Status create_new_text_file(const std::string& path, std::string_view text) = 0;
  // A folder that is there already counts as made.
  virtual Status make_directory(const std::string& path) = 0;
};

}  // namespace kova::platform
