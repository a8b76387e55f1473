#include "console/terminal_text.h"

#include "platform/utf.h"

namespace kova {

namespace {

bool is_c0(unsigned char b, bool keep_line_breaks) {
  if (keep_line_breaks && (b == '\n' || b == '\r')) return false;
  return b < 0x20 || b == 0x7F;
}

}  // namespace

bool needs_safety(std::string_view text, bool utf8, bool keep_line_breaks) {
  for (unsigned char b : text) {
    if (is_c0(b, keep_line_breaks)) return true;
    if (utf8 && b >= 0x80) return true;  // checked precisely by append_safe
  }
  return false;
}

void append_safe(std::string& out, std::string_view name, bool utf8, bool keep_line_breaks) {
  for (size_t i = 0; i < name.size();) {
    const auto b = static_cast<unsigned char>(name[i]);
    if (b < 0x80 || !utf8) {
      out.push_back(is_c0(b, keep_line_breaks) ? '?' : name[i]);
      ++i;
      continue;
    }
    const platform::Utf8Step st = platform::utf8_step(name, i);
    if (st.valid) {
      if (st.code >= 0x80 && st.code <= 0x9F) {
        out.push_back('?');
      } else {
        out.append(name.substr(i, st.len));
      }
    } else {
      // A lone byte: 0x80-0x9F would be a C1 control to an 8-bit terminal;
      // any other is shown as the replacement character, one column as the
      // name's width counts it, whatever the terminal would make of it.
      if (b <= 0x9F) {
        out.push_back('?');
      } else {
        out.append("\xEF\xBF\xBD");
      }
    }
    i += st.len;
  }
}

void append_frame_char(std::string& out, char ch) {
  const char* glyph = nullptr;
  switch (static_cast<unsigned char>(ch)) {
    case 205: glyph = "\xE2\x95\x90"; break;  // double horizontal
    case 179: glyph = "\xE2\x94\x82"; break;  // single vertical
    case 209: glyph = "\xE2\x95\xA4"; break;  // double horizontal, single stem down
    case 207: glyph = "\xE2\x95\xA7"; break;  // double horizontal, single stem up
    case 216: glyph = "\xE2\x95\xAA"; break;  // double horizontal crossed by single vertical
    case 195: glyph = "\xE2\x94\x9C"; break;  // tree: tee right
    case 192: glyph = "\xE2\x94\x94"; break;  // tree: corner
    case 194: glyph = "\xE2\x94\xAC"; break;  // tree: tee down
    case 196: glyph = "\xE2\x94\x80"; break;  // tree: single horizontal
    case 197: glyph = "\xE2\x94\xBC"; break;  // tree: cross
    default: break;
  }
  if (glyph != nullptr) {
    out.append(glyph);
  } else {
    out.push_back(ch);
  }
}

}  // namespace kova
