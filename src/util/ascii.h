// ASCII case folding: only the letters A-Z and a-z change; every other
// byte, including all from 128 up, stands for itself. Names and keys are
// bytes in the output encoding, so no locale may take part.
#pragma once

#include <cstddef>
#include <string_view>

namespace kova {

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The byte value of c folded to lower case, for orderings by byte value.
constexpr unsigned char ascii_lower_byte(char c) { return static_cast<unsigned char>(ascii_lower(c)); }

constexpr bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

// Byte order after folding: the difference of the first folded bytes that
// differ, else the shorter text first (negative, zero or positive).
constexpr int icompare(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const int d = ascii_lower_byte(a[i]) - ascii_lower_byte(b[i]);
    if (d != 0) return d;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace kova
