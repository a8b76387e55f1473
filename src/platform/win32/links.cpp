// Where links lead on Windows: the final path of the file that opening a
// reparse point reaches, and the target stored in a shell link.
#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlguid.h>
#include <shobjidl.h>

#include <memory>
#include <vector>

#include "platform/backend.h"

namespace kova::platform::win32 {

namespace {

constexpr DWORD kFinalPathBuffer = 1024;

template <class T>
void release(T*& p) {
  if (p != nullptr) p->Release();
  p = nullptr;
}

class WinLinks final : public Links {
 public:
  Result<std::string> final_path(const std::string& path) override;
  Result<ShortcutTarget> read_shortcut(const std::string& path) override;
};

// The text of a MAX_PATH buffer that the callee may have left unterminated.
std::string bounded(char (&buffer)[MAX_PATH]) {
  buffer[MAX_PATH - 1] = '\0';
  return std::string(buffer);
}

HRESULT read_link(const std::string& path, ShortcutTarget& out) {
  IShellLinkA* link = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link));
  if (FAILED(hr)) return hr;
  IPersistFile* file = nullptr;
  hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
  if (FAILED(hr)) {
    release(link);
    return hr;
  }
  wchar_t wide[MAX_PATH] = {};
  // A path that does not convert leaves the name empty, and the load fails.
  if (MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH) == 0) wide[0] = L'\0';
  hr = file->Load(wide, STGM_READ);
  if (SUCCEEDED(hr)) hr = link->Resolve(nullptr, SLR_UPDATE);
  if (SUCCEEDED(hr)) {
    char target[MAX_PATH] = {};
    WIN32_FIND_DATAA unused;
    hr = link->GetPath(target, MAX_PATH, &unused, SLGP_RAWPATH);
    if (SUCCEEDED(hr)) out.path = bounded(target);
  }
  if (SUCCEEDED(hr)) {
    char arguments[MAX_PATH] = {};
    hr = link->GetArguments(arguments, MAX_PATH);
    if (SUCCEEDED(hr)) out.arguments = bounded(arguments);
  }
  release(file);
  release(link);
  return hr;
}

// A failed COM step as an error number: the system's own where the result
// wraps one, else the result's 32 bits.
uint32_t com_error(HRESULT hr) {
  const auto bits = static_cast<uint32_t>(hr);
  if (HRESULT_FACILITY(hr) == FACILITY_WIN32 && FAILED(hr)) return static_cast<uint32_t>(HRESULT_CODE(hr));
  return bits;
}

Result<std::string> WinLinks::final_path(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Error{GetLastError()};
  std::string out;  // stays empty when the system names no final path
  const DWORD need = GetFinalPathNameByHandleA(h, nullptr, 0, 0);
  if (need != 0) {
    std::vector<char> buffer(kFinalPathBuffer, '\0');
    DWORD n = GetFinalPathNameByHandleA(h, buffer.data(), kFinalPathBuffer, 0);
    if (n >= kFinalPathBuffer) {
      // Too long for the usual buffer: the answer is the size it needs, so
      // read the whole path rather than show a stale or cut one.
      buffer.assign(static_cast<size_t>(n) + 1, '\0');
      n = GetFinalPathNameByHandleA(h, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
      if (n >= buffer.size()) n = 0;
    }
    if (n != 0) out.assign(buffer.data(), n);
  }
  CloseHandle(h);
  return out;
}

// COM lives for one shortcut: initialised here and released right after.
Result<ShortcutTarget> WinLinks::read_shortcut(const std::string& path) {
  ShortcutTarget out;
  const HRESULT init = CoInitialize(nullptr);
  const HRESULT hr = read_link(path, out);
  if (SUCCEEDED(init)) CoUninitialize();
  // Reading the arguments may succeed with a code other than S_OK; that
  // counts as a failure too.
  if (hr != S_OK) return Error{com_error(hr)};
  return out;
}

}  // namespace

}  // namespace kova::platform::win32

namespace kova::platform::backend {

std::unique_ptr<Links> make_links() { return std::make_unique<win32::WinLinks>(); }

}  // namespace kova::platform::backend
