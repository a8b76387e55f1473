// The small Win32 services: environment and standard output, debugger
// output and system texts, local time.
#include <windows.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/errors.h"
#include "platform/win32/wide.h"

namespace kova::platform::win32 {

// The names callers compare against are the system's own numbers.
static_assert(kErrorFileNotFound == ERROR_FILE_NOT_FOUND && kErrorPathNotFound == ERROR_PATH_NOT_FOUND);
static_assert(kErrorAccessDenied == ERROR_ACCESS_DENIED && kErrorInvalidHandle == ERROR_INVALID_HANDLE);
static_assert(kErrorNotSupported == ERROR_NOT_SUPPORTED && kErrorInvalidParameter == ERROR_INVALID_PARAMETER);
static_assert(kErrorNameTooLong == ERROR_FILENAME_EXCED_RANGE);

namespace {

class WinProcess final : public Process {
 public:
  std::optional<std::string> get_env(const std::string& name) override;
  Status write_stdout(std::string_view bytes) override;
  void write_stderr(std::string_view bytes) override;
  bool stdout_is_terminal() override;
  bool stderr_is_terminal() override;
  // Windows keeps the configuration beside the program.
  std::string user_config_dir() override { return {}; }
  unsigned usable_cpus() override;
};

class WinDiagnostics final : public Diagnostics {
 public:
  void debug_output(std::string_view text) override;
  std::string error_text(uint32_t code) override;
};

class WinClock final : public Clock {
 public:
  Result<CalendarTime> to_local(uint64_t file_time) override;

 private:
  bool local_by_rules_of_year(const SYSTEMTIME& universal, SYSTEMTIME& local);

  // The zone with its rules for every year, read once, at the first
  // conversion: the listing converts on several threads at once.
  std::once_flag zone_read_;
  bool dynamic_ = false;
  DYNAMIC_TIME_ZONE_INFORMATION zone_{};
};

// The value as the system keeps it, UTF-16, in UTF-8: options and
// filespecs in it name what the user typed, in any script.
std::optional<std::string> WinProcess::get_env(const std::string& name) {
  const Result<std::wstring> wide_name = to_wide(name);
  if (!wide_name) return std::nullopt;
  std::vector<wchar_t> buffer(256, L'\0');
  // The value may change between the size query and the read; ask again
  // until it fits.
  for (int attempt = 0; attempt < 8; ++attempt) {
    SetLastError(ERROR_SUCCESS);
    const DWORD n = GetEnvironmentVariableW(wide_name->c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    if (n < buffer.size()) return to_utf8(buffer.data(), n);
    buffer.assign(static_cast<size_t>(n) + 1, L'\0');
  }
  return std::nullopt;
}

Status write_all(HANDLE h, const char* p, size_t left) {
  while (left > 0) {
    const DWORD chunk = left > 0x10000 ? 0x10000 : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!WriteFile(h, p, chunk, &written, nullptr) || written == 0) {
      // Nobody reads any more: end now rather than list on for nobody.
      // Output that is a pipe carries no console attribute to restore.
      const DWORD e = GetLastError();
      // Windows says ERROR_NO_DATA for a pipe whose reader has gone, wine
      // ERROR_PIPE_NOT_CONNECTED.
      if (e == ERROR_NO_DATA || e == ERROR_BROKEN_PIPE || e == ERROR_PIPE_NOT_CONNECTED) ExitProcess(1);
      return Error{e != 0 ? static_cast<uint32_t>(e) : static_cast<uint32_t>(ERROR_WRITE_FAULT)};
    }
    p += written;
    left -= written;
  }
  return ok_status();
}

// Text mode as the C runtime does it: every LF leaves as CR LF. The bytes
// are translated into a block and written in large pieces.
Status WinProcess::write_stdout(std::string_view bytes) {
  HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
  // A closed standard output loses everything: that is a failure too.
  if (h == INVALID_HANDLE_VALUE || h == nullptr) return Error{ERROR_INVALID_HANDLE};
  constexpr size_t kBlock = 16384;
  std::string block;
  block.reserve(kBlock + 2);
  for (const char c : bytes) {
    if (c == '\n') block.push_back('\r');
    block.push_back(c);
    if (block.size() >= kBlock) {
      const Status written = write_all(h, block.data(), block.size());
      if (!written) return written;
      block.clear();
    }
  }
  if (!block.empty()) return write_all(h, block.data(), block.size());
  return ok_status();
}

// In text mode too, as the C runtime writes standard error.
void WinProcess::write_stderr(std::string_view bytes) {
  HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
  if (h == INVALID_HANDLE_VALUE || h == nullptr) return;
  std::string text;
  text.reserve(bytes.size() + 8);
  for (const char c : bytes) {
    if (c == '\n') text.push_back('\r');
    text.push_back(c);
  }
  DWORD written = 0;
  WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

namespace {
bool is_char_device(DWORD which) {
  HANDLE h = GetStdHandle(which);
  if (h == INVALID_HANDLE_VALUE || h == nullptr) return false;
  return GetFileType(h) == FILE_TYPE_CHAR;
}
}  // namespace

bool WinProcess::stdout_is_terminal() { return is_char_device(STD_OUTPUT_HANDLE); }
bool WinProcess::stderr_is_terminal() { return is_char_device(STD_ERROR_HANDLE); }

// The CPUs of the process's affinity mask (its processor group: a process
// runs in one group unless it asks for more).
unsigned WinProcess::usable_cpus() {
  DWORD_PTR process_mask = 0;
  DWORD_PTR system_mask = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask) && process_mask != 0) {
    return static_cast<unsigned>(__builtin_popcountll(static_cast<unsigned long long>(process_mask)));
  }
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors == 0 ? 1 : static_cast<unsigned>(info.dwNumberOfProcessors);
}

// The trace is UTF-8, as every path inside is, and reaches the debugger
// through the ANSI call byte for byte: what a reader of these lines gets
// does not hang on the machine's code page.
void WinDiagnostics::debug_output(std::string_view text) {
  const std::string s(text);
  OutputDebugStringA(s.c_str());
}

// The system's text in UTF-8, the encoding of everything else the program
// writes.
std::string WinDiagnostics::error_text(uint32_t code) {
  wchar_t* text = nullptr;
  const DWORD n =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                     nullptr, code, 0x400, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string result;
  if (n != 0 && text != nullptr) result = to_utf8(text, n);
  if (text != nullptr) LocalFree(text);
  return result;
}

// The zone's rules of the file's own year, not today's: a 2005 file in New
// York had its summer hour from April, before the 2007 change moved it to
// March. This is what SystemTimeToTzSpecificLocalTimeEx does; that call is
// not used because wine 8 exports it as a stub that ends the process.
bool WinClock::local_by_rules_of_year(const SYSTEMTIME& universal, SYSTEMTIME& local) {
  std::call_once(zone_read_, [this] { dynamic_ = GetDynamicTimeZoneInformation(&zone_) != TIME_ZONE_ID_INVALID; });
  TIME_ZONE_INFORMATION year_rules;
  if (dynamic_ && GetTimeZoneInformationForYear(universal.wYear, &zone_, &year_rules)) {
    return SystemTimeToTzSpecificLocalTime(&year_rules, &universal, &local) != 0;
  }
  return SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local) != 0;
}

Result<CalendarTime> WinClock::to_local(uint64_t file_time) {
  FILETIME utc;
  utc.dwLowDateTime = static_cast<DWORD>(file_time & 0xffffffffu);
  utc.dwHighDateTime = static_cast<DWORD>(file_time >> 32);
  // The zone's rule for the file's own date, not the offset in force now
  // (FileTimeToLocalFileTime): a July file keeps its summer hour in
  // December, as on the POSIX build.
  SYSTEMTIME universal;
  SYSTEMTIME st;
  if (!FileTimeToSystemTime(&utc, &universal)) return Error{GetLastError()};
  if (!local_by_rules_of_year(universal, st)) {
    // At the ends of the range the zone's offset leaves the years a
    // SYSTEMTIME holds: the first file time west of Greenwich shows as
    // the first day, the last one east of it as itself.
    if (universal.wYear == 1601) {
      return CalendarTime{1601, 1, 1, 0, 0, 0};
    }
    if (universal.wYear < 30827) return Error{GetLastError()};
    st = universal;
  }
  CalendarTime c;
  c.year = st.wYear;
  c.month = st.wMonth;
  c.day = st.wDay;
  c.hour = st.wHour;
  c.minute = st.wMinute;
  c.second = st.wSecond;
  return c;
}

}  // namespace

}  // namespace kova::platform::win32

namespace kova::platform::backend {

std::unique_ptr<Process> make_process() { return std::make_unique<win32::WinProcess>(); }
std::unique_ptr<Diagnostics> make_diagnostics() { return std::make_unique<win32::WinDiagnostics>(); }
std::unique_ptr<Clock> make_clock() { return std::make_unique<win32::WinClock>(); }

}  // namespace kova::platform::backend
