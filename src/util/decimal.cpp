#include "util/decimal.h"

namespace kova {

namespace {

constexpr std::size_t kWorkSize = 32;
static_assert(kWorkSize >= kCommasMaxLength);

// Writes the digits of value leftwards so that the last one stands just
// before end, with a comma after every third digit from the right when
// Grouped (never a leading one), and returns where the text begins.
template <bool Grouped>
char* write_digits(uint64_t value, char* end) {
  char* p = end;
  if constexpr (!Grouped) {
    // Two digits a step: the fields of dates and times are two digits wide.
    while (value >= 10) {
      const auto pair = static_cast<unsigned>(value % 100);
      value /= 100;
      *--p = static_cast<char>('0' + pair % 10);
      *--p = static_cast<char>('0' + pair / 10);
    }
    if (value != 0 || p == end) *--p = static_cast<char>('0' + value);
  } else {
    int digits = 0;
    do {
      if (digits != 0 && digits % 3 == 0) *--p = ',';
      ++digits;
      *--p = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
  }
  return p;
}

// A listing formats several fields per entry: the padding joins the digits
// in the work area when it fits, so that a field costs one copy.
template <bool Grouped>
void append_field(std::string& out, uint64_t value, std::size_t width, char fill) {
  char work[kWorkSize];
  char* const end = work + kWorkSize;
  char* begin = write_digits<Grouped>(value, end);
  const std::size_t room = width < kWorkSize ? width : kWorkSize;
  while (static_cast<std::size_t>(end - begin) < room) *--begin = fill;
  const auto length = static_cast<std::size_t>(end - begin);
  if (length < width) out.append(width - length, fill);
  out.append(begin, length);
}

}  // namespace

void append_decimal(std::string& out, uint64_t value, std::size_t width, char fill) {
  append_field<false>(out, value, width, fill);
}

void append_with_commas(std::string& out, uint64_t value, std::size_t width) {
  append_field<true>(out, value, width, ' ');
}

std::string format_with_commas(uint64_t value) {
  std::string text;
  append_with_commas(text, value);
  return text;
}

}  // namespace kova
