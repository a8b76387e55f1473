// Text made safe and right for a terminal: control characters of names
// shown as '?', line-drawing bytes turned into UTF-8 where the output is
// UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace kova {

// Appends name to out with every control character (bytes below 0x20,
// 0x7F; with utf8 also C1 controls, encoded or as lone bytes) replaced by
// '?', and with utf8 every other byte that is not valid UTF-8 by U+FFFD.
// keep_line_breaks leaves LF and CR alone (fixed texts that carry them).
void append_safe(std::string& out, std::string_view name, bool utf8, bool keep_line_breaks = false);
bool needs_safety(std::string_view text, bool utf8, bool keep_line_breaks = false);

// Appends the line-drawing byte ch (code page 437) as UTF-8; other bytes
// are appended unchanged.
void append_frame_char(std::string& out, char ch);

}  // namespace kova
