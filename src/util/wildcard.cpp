/*
 * Compares two texts in step, folding only ASCII letters, and stops at the first character that
 * decides.
 */
#include "util/wildcard.h"

namespace kova {

namespace {
unsigned char fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }
}  // namespace

int wildcard_match(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const auto ca = static_cast<unsigned char>(*a);
    const auto cb = static_cast<unsigned char>(*b);
    if (ca == 0 && cb == 0) return 1;
    // The end is tested before the star, so "ab" does not match "ab*".
    if (ca == 0 || cb == 0) return 0;
    if (ca == '*' || cb == '*') return 1;
    if (ca == '?' || cb == '?') continue;
    if (fold(ca) != fold(cb)) return 0;
  }
}

}  // namespace kova
