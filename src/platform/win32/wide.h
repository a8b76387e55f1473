// Text between the program and the wide-character system calls. Inside,
// every path and name is UTF-8; the system takes and gives UTF-16. A file
// name on Windows may hold a lone surrogate, which UTF-8 cannot spell: the
// shown form gets U+FFFD for it, the open form keeps it in the 3-byte
// encoding of a surrogate, which to_wide turns back into the code unit.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/result.h"

namespace kova::platform::win32 {

// UTF-8 (lone surrogates in their 3-byte form allowed) to UTF-16. A byte
// that is not UTF-8 would stand for some other name: it fails with
// kConversionFailed | ERROR_NO_UNICODE_TRANSLATION, as does a NUL.
Result<std::wstring> to_wide(std::string_view utf8);

// UTF-16 to UTF-8: lone surrogates as U+FFFD (shown), or in their 3-byte
// form when keep_surrogates (opened again). lone_surrogate, when given,
// tells whether there was one.
std::string to_utf8(std::wstring_view wide, bool keep_surrogates = false, bool* lone_surrogate = nullptr);

// No UTF-16 code unit takes more than this many bytes in UTF-8 (a pair of
// surrogates takes 4 for its two).
inline constexpr size_t kUtf8BytesPerUnit = 3;

// What utf8_into met on its way.
struct WideScan {
  bool lone_surrogate = false;
  bool ascii = true;  // every code unit below 0x80
};

// to_utf8 into out, which must have room for kUtf8BytesPerUnit bytes a code
// unit; the bytes written (no NUL added).
size_t utf8_into(std::wstring_view wide, char* out, bool keep_surrogates, WideScan& scan);

// The first length code units of a buffer a system call filled.
inline std::string to_utf8(const wchar_t* text, size_t length) { return to_utf8(std::wstring_view(text, length)); }

}  // namespace kova::platform::win32
