/*
 * Turns a number into comma-grouped text, built backwards and then moved to the buffer's start.
 */
#include "util/commas.h"

#include <cstring>

namespace kova {

char* format_with_commas(uint64_t value, char* destination) {
  static char own[kCommasBufferSize];
  char* dst = destination != nullptr ? destination : own;
  int pos = kCommasBufferSize - 1;
  dst[pos] = '\0';
  int digits = 0;
  do {
    // 1234 writes 4, 3, 2, then the comma, then 1.
    if (digits != 0 && digits % 3 == 0) dst[--pos] = ',';
    dst[--pos] = static_cast<char>('0' + value % 10);
    value /= 10;
    ++digits;
  } while (value != 0);
  std::memmove(dst, dst + pos, static_cast<size_t>(kCommasBufferSize - pos));
  return dst;
}

}  // namespace kova
