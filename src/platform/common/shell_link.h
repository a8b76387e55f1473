// The shell link file format read without the shell: the path a shortcut
// names and its command-line arguments, from the file's own bytes. The
// POSIX backend reads shortcuts with it; it is portable so any backend, the
// tests and the fuzzer can use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/links.h"

namespace kova::platform {

// Only this much of a shortcut file is ever read: the structures that hold
// the target and the arguments come first, and a link larger than this is
// not one the shell made.
inline constexpr size_t kShellLinkReadLimit = 64 * 1024;

// The texts come back as the shell's ANSI call gives them into its
// 260-byte buffers: each at most 259 bytes, here in UTF-8 (ANSI strings of
// the file read as Windows-1252). Empty when the file is no shell link or
// any size, offset or string in it is inconsistent with the bytes given.
std::optional<ShortcutTarget> parse_shell_link(std::span<const uint8_t> bytes);

}  // namespace kova::platform
