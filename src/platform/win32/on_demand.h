// The calls of the shell path helpers, COM and the network-drive service,
// made through libraries loaded on their first use: a listing that meets no
// UNC path, shortcut or network drive never maps shlwapi, ole32 or mpr,
// which cost more start-up than the rest of the program. A library or
// entry point that cannot be found makes the call fail as the system call
// fails.
#pragma once

#include <windows.h>

#include <objbase.h>

namespace kova::platform::win32::on_demand {

BOOL PathIsUNCW(LPCWSTR path);
BOOL PathIsDirectoryW(LPCWSTR path);
BOOL PathFileExistsW(LPCWSTR path);

HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();
HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* out);
// A stream over a copy of the bytes (shlwapi).
HRESULT SHCreateMemStream(const BYTE* bytes, UINT size, IStream** out);

DWORD WNetGetUniversalNameW(LPCWSTR local_path, DWORD level, LPVOID buffer, LPDWORD size);

}  // namespace kova::platform::win32::on_demand
