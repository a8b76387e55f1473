#include "platform/win32/on_demand.h"

namespace kova::platform::win32::on_demand {

namespace {

// From the system folder only: a library of the same name in the current
// folder must never be the one loaded.
HMODULE library(const wchar_t* name) { return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32); }

// The entry point as the function type of the call (through the generic
// function type, which converts to any other without a warning).
template <typename Fn>
Fn entry(const wchar_t* dll, const char* name) {
  const HMODULE module = library(dll);
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

using PathTest = BOOL(WINAPI*)(LPCWSTR);
using CoInit = HRESULT(WINAPI*)(LPVOID);
using CoUninit = void(WINAPI*)();
using CoCreate = HRESULT(WINAPI*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);
using UniversalName = DWORD(WINAPI*)(LPCWSTR, DWORD, LPVOID, LPDWORD);

// Each entry point is looked up once; a static's first use is thread-safe.
PathTest path_is_unc() {
  static const PathTest fn = entry<PathTest>(L"shlwapi.dll", "PathIsUNCW");
  return fn;
}
PathTest path_is_directory() {
  static const PathTest fn = entry<PathTest>(L"shlwapi.dll", "PathIsDirectoryW");
  return fn;
}
PathTest path_file_exists() {
  static const PathTest fn = entry<PathTest>(L"shlwapi.dll", "PathFileExistsW");
  return fn;
}

}  // namespace

BOOL PathIsUNCW(LPCWSTR path) {
  // Every UNC path begins with two backslashes ("\\server\share",
  // "\\?\UNC\..."): any other answer is no without the library.
  if (path == nullptr || path[0] != L'\\' || path[1] != L'\\') return FALSE;
  const PathTest fn = path_is_unc();
  return fn != nullptr ? fn(path) : FALSE;
}

BOOL PathIsDirectoryW(LPCWSTR path) {
  const PathTest fn = path_is_directory();
  return fn != nullptr ? fn(path) : FALSE;
}

BOOL PathFileExistsW(LPCWSTR path) {
  const PathTest fn = path_file_exists();
  return fn != nullptr ? fn(path) : FALSE;
}

HRESULT CoInitialize(LPVOID reserved) {
  static const CoInit fn = entry<CoInit>(L"ole32.dll", "CoInitialize");
  return fn != nullptr ? fn(reserved) : E_FAIL;
}

void CoUninitialize() {
  static const CoUninit fn = entry<CoUninit>(L"ole32.dll", "CoUninitialize");
  if (fn != nullptr) fn();
}

HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* out) {
  static const CoCreate fn = entry<CoCreate>(L"ole32.dll", "CoCreateInstance");
  if (fn == nullptr) {
    if (out != nullptr) *out = nullptr;
    return REGDB_E_CLASSNOTREG;
  }
  return fn(clsid, outer, context, iid, out);
}

HRESULT SHCreateMemStream(const BYTE* bytes, UINT size, IStream** out) {
  using MemStream = IStream*(WINAPI*)(const BYTE*, UINT);
  static const MemStream fn = entry<MemStream>(L"shlwapi.dll", "SHCreateMemStream");
  *out = fn != nullptr ? fn(bytes, size) : nullptr;
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

DWORD WNetGetUniversalNameW(LPCWSTR local_path, DWORD level, LPVOID buffer, LPDWORD size) {
  static const UniversalName fn = entry<UniversalName>(L"mpr.dll", "WNetGetUniversalNameW");
  return fn != nullptr ? fn(local_path, level, buffer, size) : static_cast<DWORD>(ERROR_NOT_SUPPORTED);
}

}  // namespace kova::platform::win32::on_demand
