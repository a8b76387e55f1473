/*
 * Hands out in-memory text line by line from a moving offset, and compacts raw file bytes in
 * place.
 */
#include "platform/text_pieces.h"

namespace kova::platform {

bool MemoryTextInput::read_piece(std::string& out, size_t max_chars) {
  if (max_chars == 0 || at_ >= text_.size()) return false;
  size_t end = at_;
  while (end < text_.size() && end - at_ < max_chars) {
    if (text_[end++] == '\n') break;
  }
  out.assign(text_, at_, end - at_);
  // The offset passes the whole piece, so bytes after a NUL are dropped, not returned next.
  at_ = end;
  // fgets hands back a C string: a NUL byte ends what the caller sees.
  const size_t nul = out.find('\0');
  if (nul != std::string::npos) out.resize(nul);
  return true;
}

std::string text_mode(std::string raw) {
  const size_t eof = raw.find('\x1A');
  if (eof != std::string::npos) raw.resize(eof);
  size_t to = 0;
  for (size_t from = 0; from < raw.size(); ++from) {
    // Only a CR directly before LF goes: "a\r\r\nb" becomes "a\r\nb".
    if (raw[from] == '\r' && from + 1 < raw.size() && raw[from + 1] == '\n') continue;
    raw[to++] = raw[from];
  }
  raw.resize(to);
  return raw;
}

}  // namespace kova::platform
