#include "platform/common/key_sequence.h"

#include "platform/utf.h"

namespace kova::platform {

namespace {

constexpr size_t kLongestSequence = 32;
// A terminal's string report (a colour, a title) or the start of a paste is
// waited for this far; anything longer is not held back further.
constexpr size_t kLongestReport = 4096;
constexpr std::string_view kPasteStart = "\x1b[200~";

// Scan codes of the keys, as the second code of an extended key.
constexpr int kUp = 0x48, kDown = 0x50, kLeft = 0x4B, kRight = 0x4D;
constexpr int kHome = 0x47, kEnd = 0x4F, kPageUp = 0x49, kPageDown = 0x51;
constexpr int kInsert = 0x52, kDelete = 0x53, kF1 = 0x3B, kF11 = 0x85, kF12 = 0x86;

KeyDecode key(size_t consumed, int first, int second = -1) {
  KeyDecode d;
  d.kind = KeyDecode::Kind::kKey;
  d.consumed = consumed;
  d.codes[0] = first;
  d.count = 1;
  if (second >= 0) {
    d.codes[1] = second;
    d.count = 2;
  }
  return d;
}

KeyDecode ignore(size_t consumed) {
  KeyDecode d;
  d.consumed = consumed;
  return d;
}

KeyDecode incomplete() {
  KeyDecode d;
  d.kind = KeyDecode::Kind::kIncomplete;
  return d;
}

// Navigation keys come with the 224 prefix, F1 to F10 with 0, F11 and F12
// with 224, as the Windows keyboard driver reports them.
KeyDecode nav(size_t consumed, int scan) { return key(consumed, 0xE0, scan); }
KeyDecode function_key(size_t consumed, int n) {
  if (n == 11) return key(consumed, 0xE0, kF11);
  if (n == 12) return key(consumed, 0xE0, kF12);
  return key(consumed, 0, kF1 + n - 1);
}

// Final letters shared by CSI and SS3 sequences; other letters name no key.
KeyDecode by_letter(size_t consumed, char final) {
  switch (final) {
    case 'A': return nav(consumed, kUp);
    case 'B': return nav(consumed, kDown);
    case 'C': return nav(consumed, kRight);
    case 'D': return nav(consumed, kLeft);
    case 'H': return nav(consumed, kHome);
    case 'F': return nav(consumed, kEnd);
    case 'P': return function_key(consumed, 1);
    case 'Q': return function_key(consumed, 2);
    case 'R': return function_key(consumed, 3);
    case 'S': return function_key(consumed, 4);
    case 'Z': return key(consumed, 0, 0x0F);  // shift-tab
    default: return ignore(consumed);
  }
}

// "n~" sequences: the number names the key.
KeyDecode by_number(size_t consumed, int n) {
  switch (n) {
    case 1:
    case 7: return nav(consumed, kHome);
    case 2: return nav(consumed, kInsert);
    case 3: return nav(consumed, kDelete);
    case 4:
    case 8: return nav(consumed, kEnd);
    case 5: return nav(consumed, kPageUp);
    case 6: return nav(consumed, kPageDown);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return function_key(consumed, n - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return function_key(consumed, n - 11);
    case 23:
    case 24: return function_key(consumed, n - 12);
    default: return ignore(consumed);
  }
}

// ESC [ M and three characters: a mouse report of the oldest form, whose
// bytes are no keys (in the UTF-8 form each one may take several bytes).
KeyDecode mouse_report(std::string_view b, bool more) {
  size_t at = 3;
  for (int k = 0; k < 3; ++k) {
    if (at >= b.size()) return more ? incomplete() : ignore(b.size());
    const Utf8Step st = utf8_step(b, at);
    at += st.valid ? st.len : 1;
  }
  return ignore(at);
}

// ESC ] (OSC), ESC P (DCS), ESC _ (APC), ESC ^ (PM), ESC X (SOS): a string
// up to ST (ESC \\), or BEL for OSC. A report, never keys; with nothing
// after the introducer it was Alt and that key.
KeyDecode string_report(std::string_view b, bool more) {
  for (size_t i = 2; i < b.size(); ++i) {
    if (b[i] == '\x07' && b[1] == ']') return ignore(i + 1);
    if (b[i] == '\x1b' && i + 1 < b.size() && b[i + 1] == '\\') return ignore(i + 2);
  }
  if (more && b.size() < kLongestReport) return incomplete();
  if (b.size() == 2) return key(2, static_cast<unsigned char>(b[1]));
  return ignore(b.size());
}

// A bracketed paste is one key, however much was pasted: the code of
// Ctrl-V, the key that pastes (never ESC, so a paste cannot end a listing).
KeyDecode paste(std::string_view b, bool more) {
  const size_t end = b.find(kPasteEndMarker, kPasteStart.size());
  if (end != std::string_view::npos) return key(end + kPasteEndMarker.size(), kPasteKey);
  if (more && b.size() < kLongestReport) return incomplete();
  KeyDecode d = key(b.size(), kPasteKey);
  d.paste_open = true;
  return d;
}

// ESC [ parameters intermediates final.
KeyDecode csi(std::string_view b, bool more) {
  size_t i = 2;
  if (i < b.size() && b[i] == '[') {  // the Linux console's F1 to F5: ESC [ [ A..E
    if (i + 1 >= b.size()) return more ? incomplete() : ignore(b.size());
    const char f = b[i + 1];
    return f >= 'A' && f <= 'E' ? function_key(i + 2, f - 'A' + 1) : ignore(i + 2);
  }
  int first_number = -1;
  int params = 0;
  bool in_number = false;
  for (; i < b.size(); ++i) {
    if (i >= kLongestSequence) return ignore(i);
    const auto c = static_cast<unsigned char>(b[i]);
    if (c >= 0x30 && c <= 0x3F) {
      if (c >= '0' && c <= '9') {
        if (!in_number) ++params;
        in_number = true;
        if (params == 1) first_number = (first_number < 0 ? 0 : first_number) * 10 + (c - '0');
        if (first_number > 9999) first_number = 9999;
      } else {
        in_number = false;
      }
      continue;
    }
    if (c >= 0x20 && c <= 0x2F) continue;
    if (c >= 0x40 && c <= 0x7E) {
      if (c == 'M' && i == 2) return mouse_report(b, more);
      if (c == '~') return by_number(i + 1, first_number);
      // Row and column: the answer to a cursor position request.
      if (c == 'R' && params >= 2) return ignore(i + 1);
      return by_letter(i + 1, static_cast<char>(c));
    }
    return ignore(i);  // not a sequence after all: drop what came so far
  }
  return more ? incomplete() : ignore(b.size());
}

KeyDecode escape(std::string_view b, bool more) {
  if (b.size() == 1) return more ? incomplete() : key(1, 27);
  const char next = b[1];
  if (next == '[') {
    if (b.substr(0, kPasteStart.size()) == kPasteStart) return paste(b, more);
    return csi(b, more);
  }
  if (next == ']' || next == 'P' || next == '_' || next == '^' || next == 'X') return string_report(b, more);
  if (next == 'O') {
    if (b.size() < 3) return more ? incomplete() : ignore(2);
    return by_letter(3, b[2]);
  }
  if (next == '\x1b') return key(1, 27);
  // Alt and a key: the key itself.
  const KeyDecode plain = decode_key(b.substr(1), more);
  if (plain.kind == KeyDecode::Kind::kIncomplete) return plain;
  KeyDecode d = plain;
  d.consumed += 1;
  return d;
}

}  // namespace

KeyDecode decode_key(std::string_view b, bool more_may_follow) {
  if (b.empty()) return ignore(0);
  const auto c = static_cast<unsigned char>(b[0]);
  if (c == 0x1B) return escape(b, more_may_follow);
  if (c == 0x7F) return key(1, 8);  // backspace as Windows reports it
  if (c < 0x80) return key(1, c);
  // A character in UTF-8: one key. Its code when it fits in a byte (Latin-1,
  // like the ANSI code page); anything else shows up as '?'.
  const Utf8Step st = utf8_step(b, 0);
  if (!st.valid) {
    const bool lead = c >= 0xC2 && c <= 0xF4;
    if (lead && more_may_follow && b.size() < 4) {
      size_t need = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
      bool continuation = true;
      for (size_t k = 1; k < b.size(); ++k)
        continuation = continuation && (static_cast<unsigned char>(b[k]) & 0xC0) == 0x80;
      if (continuation && b.size() < need) return incomplete();
    }
    return key(1, '?');
  }
  return key(st.len, st.code <= 0xFF ? static_cast<int>(st.code) : '?');
}

}  // namespace kova::platform
