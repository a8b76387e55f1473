/*
 * Turns UTF-8 names into the console's code page and tells whether that code page can hold them.
 * Both go through UTF-16 and narrow; the test then converts the bytes back and compares. The code
 * page and the kind of standard output are each asked of the system once and kept in atomics, so
 * several threads can read them without a lock.
 */
#include "platform/win32/code_page.h"

#include <atomic>

#include "platform/win32/wide.h"

namespace kova::platform::win32 {

namespace {

// 0: not asked yet.
std::atomic<UINT> g_output_cp{0};

// Some code pages take no flags; a look-alike is then caught by the way
// back.
int narrow_into(UINT cp, std::wstring_view w, char* out, int room) {
  const int n = static_cast<int>(w.size());
  const int got = WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, w.data(), n, out, room, nullptr, nullptr);
  // Only a refusal of the flag earns the second try; any other failure goes back to the caller as
  // it is.
  if (got > 0 || GetLastError() != ERROR_INVALID_FLAGS) return got;
  return WideCharToMultiByte(cp, 0, w.data(), n, out, room, nullptr, nullptr);
}

// Two passes: the first, without a buffer, measures, the second writes. Empty text returns early
// because the system call treats a length of zero as an error.
std::string narrow(UINT cp, std::wstring_view w) {
  if (w.empty()) return {};
  const int need = narrow_into(cp, w, nullptr, 0);
  // A conversion that fails outright still gives visible text, one '?' for each UTF-16 unit.
  if (need <= 0) return std::string(w.size(), '?');
  std::string out(static_cast<size_t>(need), '\0');
  const int got = narrow_into(cp, w, out.data(), need);
  out.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return out;
}

bool ascii(std::wstring_view w) {
  for (wchar_t c : w) {
    if (static_cast<uint16_t>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

UINT console_output_code_page() {
  UINT cp = g_output_cp.load(std::memory_order_relaxed);
  if (cp == 0) {
    cp = GetConsoleOutputCP();
    // Without a console the call gives 0, which here means not asked yet; the OEM code page stands
    // in.
    if (cp == 0) cp = GetOEMCP();
    g_output_cp.store(cp, std::memory_order_relaxed);
  }
  return cp;
}

// Changes the remembered value only. The console itself is switched by the caller, which should
// store the new number here after that succeeds, or later names are converted for the old code
// page.
void set_console_output_code_page(UINT cp) { g_output_cp.store(cp, std::memory_order_relaxed); }

bool stdout_is_console() {
  // 0: not asked yet, 1: no console, 2: a console.
  static std::atomic<int> known{0};
  int k = known.load(std::memory_order_relaxed);
  if (k == 0) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    // The screen-buffer query fails for a file or a pipe, which is what tells them from a console.
    k = GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info) ? 2 : 1;
    known.store(k, std::memory_order_relaxed);
  }
  return k == 2;
}

bool code_page_holds(UINT cp, std::wstring_view w) {
  // Plain ASCII is taken as held by any code page, which spares most names the round trip and
  // keeps empty text away from the calls below.
  if (cp == CP_UTF8 || ascii(w)) return true;
  const std::string bytes = narrow(cp, w);
  // Back again: the text comes back whole only when nothing was replaced.
  const int n = static_cast<int>(bytes.size());
  const int need = MultiByteToWideChar(cp, 0, bytes.data(), n, nullptr, 0);
  if (need <= 0 || static_cast<size_t>(need) != w.size()) return false;
  std::wstring back(static_cast<size_t>(need), L'\0');
  MultiByteToWideChar(cp, 0, bytes.data(), n, back.data(), need);
  // The length alone proves nothing: a character replaced by '?' comes back as one unit too, but a
  // different one.
  return back == w;
}

bool code_page_holds(UINT cp, std::string_view utf8) {
  if (cp == CP_UTF8) return true;
  const Result<std::wstring> w = to_wide(utf8);
  // Text that to_wide refuses counts as not held.
  return w && code_page_holds(cp, *w);
}

std::string to_code_page(UINT cp, std::string_view utf8) {
  if (cp == CP_UTF8) return std::string(utf8);
  // Bytes that are not UTF-8 are shown as what UTF-8 makes of them.
  Result<std::wstring> w = to_wide(utf8);
  if (!w) {
    std::wstring replaced;
    for (size_t i = 0; i < utf8.size(); ++i) {
      const auto b = static_cast<unsigned char>(utf8[i]);
      // Here each byte from 0x80 up becomes its own '?', while the ASCII around it stays readable.
      replaced.push_back(b < 0x80 ? static_cast<wchar_t>(b) : L'?');
    }
    return narrow(cp, replaced);
  }
  return narrow(cp, *w);
}

}  // namespace kova::platform::win32
