// Where links lead on Windows: the final path of the file that opening a
// reparse point reaches, and the target stored in a shell link. Both open
// the entry by its UTF-16 path, built from the name as the search returned
// it (a lone surrogate kept), in UTF-16; the targets come back in UTF-8.
#include <windows.h>

#include <objbase.h>
#include <objidl.h>
#include <shlguid.h>
#include <shobjidl.h>

#include <memory>
#include <span>
#include <vector>

#include "platform/backend.h"
#include "platform/common/shell_link.h"
#include "platform/win32/on_demand.h"
#include "platform/win32/regular_file.h"
#include "platform/win32/wide.h"

namespace kova::platform::win32 {

namespace {

class WinLinks final : public Links {
 public:
  Result<std::string> final_path(const EntryPath& entry) override;
  Result<ShortcutTarget> read_shortcut(const EntryPath& entry) override;
};

std::wstring widened(std::string_view text) {
  Result<std::wstring> w = to_wide(text);
  return w ? std::move(*w) : std::wstring();
}

// "%s\\%s": the directory ends in a backslash already, and the doubled one
// is accepted by the file system; no directory leaves the name relative.
// Empty when a part does not convert.
std::wstring entry_path(const EntryPath& entry) {
  const std::wstring dir = widened(entry.dir);
  const std::wstring name = widened(entry.name);
  if (name.empty() || dir.empty() != entry.dir.empty()) return {};
  return dir.empty() ? name : dir + L"\\" + name;
}

template <class T>
void release(T*& p) {
  if (p != nullptr) p->Release();
  p = nullptr;
}

// The text of a MAX_PATH buffer that the callee may have left unterminated.
std::string bounded(wchar_t (&buffer)[MAX_PATH]) {
  buffer[MAX_PATH - 1] = L'\0';
  return to_utf8(std::wstring_view(buffer));
}

Error com_error(HRESULT hr) {
  if (HRESULT_FACILITY(hr) == FACILITY_WIN32) return Error{static_cast<uint32_t>(HRESULT_CODE(hr))};
  return Error{static_cast<uint32_t>(hr)};
}

// Reading a link must neither ask the user nor rewrite the file: no dialog
// when the target is gone, no search for it, no update of the shortcut.
const DWORD kResolveFlags = static_cast<DWORD>(SLR_NO_UI) | SLR_NOUPDATE | SLR_NOSEARCH | SLR_NOTRACK;

// The shell's reader loads the link from the bytes that were checked, in
// memory: it never opens the file itself, so nothing put in its place
// after the check is read.
HRESULT read_link(const std::string& bytes, ShortcutTarget& out) {
  IStream* stream = nullptr;
  HRESULT hr = on_demand::SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()),
                                            static_cast<UINT>(bytes.size()), &stream);
  if (FAILED(hr)) return hr;
  IShellLinkW* link = nullptr;
  hr = on_demand::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link));
  if (FAILED(hr)) {
    release(stream);
    return hr;
  }
  IPersistStream* persist = nullptr;
  hr = link->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist));
  if (SUCCEEDED(hr)) hr = persist->Load(stream);
  if (SUCCEEDED(hr)) hr = link->Resolve(nullptr, kResolveFlags);
  if (SUCCEEDED(hr)) {
    wchar_t target[MAX_PATH] = {};
    WIN32_FIND_DATAW unused;
    hr = link->GetPath(target, MAX_PATH, &unused, SLGP_RAWPATH);
    if (SUCCEEDED(hr)) out.path = bounded(target);
  }
  if (SUCCEEDED(hr)) {
    wchar_t arguments[MAX_PATH] = {};
    hr = link->GetArguments(arguments, MAX_PATH);
    if (SUCCEEDED(hr)) out.arguments = bounded(arguments);
  }
  release(persist);
  release(link);
  release(stream);
  return hr;
}

Result<std::string> WinLinks::final_path(const EntryPath& entry) {
  const std::wstring path = entry_path(entry);
  if (path.empty()) return Error{ERROR_NO_UNICODE_TRANSLATION};
  HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Error{GetLastError()};
  // The size first, then the whole path, however long: a path that grew
  // between the calls is asked for again.
  std::string out;
  DWORD need = GetFinalPathNameByHandleW(h, nullptr, 0, 0);
  for (int attempt = 0; need != 0 && attempt < 3; ++attempt) {
    std::vector<wchar_t> buffer(static_cast<size_t>(need) + 1, L'\0');
    const DWORD n = GetFinalPathNameByHandleW(h, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    if (n != 0 && n < buffer.size()) {
      out = to_utf8(buffer.data(), n);
      break;
    }
    need = n;
  }
  CloseHandle(h);
  return out;
}

// The program's own bounded reader sees every shortcut first, from a disk
// file only, and what it rejects never reaches the shell's reader, which
// believes the sizes a file gives (a LinkInfoSize of 0xFFFFFFFF cost 4 GB
// and 4.5 s a file). COM lives for one shortcut: initialised here and
// released right after.
Result<ShortcutTarget> WinLinks::read_shortcut(const EntryPath& entry) {
  const std::wstring path = entry_path(entry);
  if (path.empty()) return Error{ERROR_NO_UNICODE_TRANSLATION};
  auto bytes = read_regular_file(path, kShellLinkReadLimit);
  if (!bytes) return Error{bytes.error()};
  const std::span<const uint8_t> view(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
  if (!parse_shell_link(view)) return Error{ERROR_BAD_FORMAT};
  ShortcutTarget out;
  const HRESULT init = on_demand::CoInitialize(nullptr);
  const HRESULT hr = read_link(*bytes, out);
  if (SUCCEEDED(init)) on_demand::CoUninitialize();
  if (FAILED(hr)) return com_error(hr);
  if (hr != S_OK) return Error{static_cast<uint32_t>(hr)};
  return out;
}

}  // namespace

}  // namespace kova::platform::win32

namespace kova::platform::backend {

std::unique_ptr<Links> make_links() { return std::make_unique<win32::WinLinks>(); }

}  // namespace kova::platform::backend
