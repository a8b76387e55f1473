#include "listing/cells.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "console/output.h"
#include "listing/cell_format.h"
#include "listing/layout.h"
#include "listing/targets.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "util/decimal.h"

namespace kova {

const std::array<const char*, 12> month_names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

namespace {

constexpr uint8_t kIntensity = 8;

// A time the system cannot turn into a date shows as zeros in January.
// The fields depend on nothing finer than the second, and a folder's files
// share few seconds: each is converted once while it stays in the cache
// (the system's conversion takes a lock of the process's, which threads
// rendering at once would queue for).
platform::CalendarTime local_time(uint64_t ftime, ListingState& cache) {
  const uint64_t second = ftime / 10000000ULL;
  ListingState::ConvertedTime& slot = cache.converted[second % ListingState::kTimeSlots];
  if (second == slot.second) return slot.fields;
  platform::CalendarTime c{0, 1, 0, 0, 0, 0};
  if (auto t = platform::clock().to_local(ftime)) c = *t;
  if (c.month < 1 || c.month > 12) c.month = 1;
  slot.second = second;
  slot.fields = c;
  return c;
}

// printf's "%0*d" of a value that is not negative. Every entry's fields
// are formatted, so without the printf machinery.
void append_number(std::string& s, long value, int digits) {
  append_decimal(s, value < 0 ? 0U : static_cast<uint64_t>(value), static_cast<size_t>(digits), '0');
}

// printf's "%*u" of the 32-bit value the scaled size is printed as.
std::string size_text(uint64_t value, size_t width) {
  std::string s;
  append_decimal(s, static_cast<uint32_t>(value), width);
  return s;
}

// "%02d:%02d:%02d " with seconds, "%02d:%02d " without.
std::string clock_field(const platform::CalendarTime& t, bool seconds) {
  std::string s;
  append_number(s, t.hour, 2);
  s += ':';
  append_number(s, t.minute, 2);
  if (seconds) {
    s += ':';
    append_number(s, t.second, 2);
  }
  s += ' ';
  return s;
}

const char* month_name(int month) { return month_names[static_cast<size_t>(month - 1)]; }

void print_name(LinePiece& piece, const file_entry& e, const Settings& s, int32_t field) {
  piece.name(name_color(e, s), e.filename(), e.name_width);
  const int64_t gap = static_cast<int64_t>(field) - static_cast<int64_t>(e.name_width);
  if (gap > 0) piece.blanks(s.colorframe, static_cast<int>(gap));
}

void print_size(LinePiece& piece, const SizeField& f, const Settings& s) {
  piece.text(s.colorsize, f.text);
  if (f.unit != 0) {
    const char unit[2] = {f.unit, ' '};
    piece.text(static_cast<uint8_t>(s.colorsize ^ kIntensity), std::string_view(unit, 2));
  }
}

// The seven-character size of the two- and four-column cells.
void print_short_size(LinePiece& piece, const file_entry& e, const Settings& s) {
  if (e.is_dir != 0) {
    piece.text(s.colordir, " [DIR] ");
    return;
  }
  print_size(piece, size_field_2col(e.fsize, size_unit(s)), s);
}

}  // namespace

uint8_t name_color(const file_entry& e, const Settings& s) {
  const uint8_t shr = static_cast<uint8_t>(e.attrib & 7);
  if (shr != 0 && s.showSHRfiles != 0) return static_cast<uint8_t>(shr | s.colorSHR);
  return e.is_dir != 0 ? s.colordir : e.ext_color;
}

SizeField size_field_1col(uint64_t size, SizeUnit unit) {
  if (unit != SizeUnit::kFit) {
    const bool thousands = unit == SizeUnit::kThousands;
    const uint64_t scaled = thousands ? size / 1000 : size / 1000000;
    SizeField f{{}, thousands ? 'K' : 'M'};
    append_with_commas(f.text, scaled, 13);  // "%13s"
    return f;
  }
  SizeField f;
  append_with_commas(f.text, size, 14);  // "%14s "
  f.text += ' ';
  return f;
}

SizeField size_field_2col(uint64_t size, SizeUnit unit) {
  if (size > 99999999 || unit == SizeUnit::kMillions) {
    // Megabytes while they fit the five digits of the cell, then the next
    // unit up with the same rounding down: every cell keeps its width, up
    // to the largest size 64 bits hold (18446 P).
    struct Unit {
      uint64_t bytes;
      char letter;
    };
    static constexpr Unit kUnits[] = {
        {1000000ULL, 'M'}, {1000000000ULL, 'G'}, {1000000000000ULL, 'T'}, {1000000000000000ULL, 'P'}};
    for (const Unit& u : kUnits) {
      const uint64_t scaled = size / u.bytes;
      if (scaled <= 99999 || u.letter == 'P') return {size_text(scaled, 5), u.letter};
    }
  }
  // The scaled values are printed as 32-bit numbers, as "%5u" and "%6u " do.
  if (size > 999999 || unit == SizeUnit::kThousands) return {size_text(size / 1000, 5), 'K'};
  return {size_text(size, 6) + ' ', 0};
}

std::string attribute_field(uint16_t attrib, bool long_attr) {
  if (long_attr) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X ", static_cast<unsigned>(attrib));
    return buf;
  }
  struct Letter {
    uint16_t bit;
    char ch;
  };
  static constexpr Letter kLetters[] = {{platform::kAttrArchive, 'a'},  {platform::kAttrDirectory, 'd'},
                                        {platform::kAttrSystem, 's'},   {platform::kAttrHidden, 'h'},
                                        {platform::kAttrReadOnly, 'r'}, {platform::kAttrReparse, 'l'}};
  std::string s;
  for (const Letter& l : kLetters) s += (attrib & l.bit) != 0 ? l.ch : '_';
  s += ' ';
  return s;
}

void print_cell_none(const file_entry&, const CellSource&) {}

void print_cell_1col(const file_entry& e, const CellSource& from) {
  const Settings& s = from.context.settings;
  LinePiece piece(from.context.out);
  if (e.is_dir != 0) {
    piece.blanks(s.colorsize, kOneColumnCell.size_width);
  } else {
    print_size(piece, size_field_1col(e.fsize, size_unit(s)), s);
  }
  piece.text(s.colorattr, attribute_field(e.attrib, s.long_attr != 0));
  const platform::CalendarTime t = local_time(e.ftime, from.context.state);
  // "%3s %02d, %04lu " and "%02d:%02d:%02d "
  std::string date = month_name(t.month);
  date += ' ';
  append_number(date, t.day, 2);
  date += ", ";
  append_number(date, t.year, 4);
  date += ' ';
  piece.text(s.colordate, date);
  piece.text(s.colortime, clock_field(t, true));
  print_name(piece, e, s, 0);
  // The target lines start lines of their own: the cell goes out first.
  piece.done();
  if (from.held_targets != nullptr) {
    if (has_target_lines(e)) from.held_targets->push_back({from.context.out.held_size(), &e});
    return;
  }
  print_target_lines(from.context.out, e, s, from.dir, from.list != nullptr ? from.list->open_name(e) : e.filename());
}

void print_cell_2col(const file_entry& e, const CellSource& from) {
  const Settings& s = from.context.settings;
  LinePiece piece(from.context.out);
  print_short_size(piece, e, s);
  const platform::CalendarTime t = local_time(e.ftime, from.context.state);
  // "%02d-%3s-%02d " and "%02d:%02d "
  std::string date;
  append_number(date, t.day, 2);
  date += '-';
  date += month_name(t.month);
  date += '-';
  append_number(date, t.year % 100, 2);
  date += ' ';
  piece.text(s.colordate, date);
  piece.text(s.colortime, clock_field(t, false));
  print_name(piece, e, s, from.name_field_width);
  piece.done();
}

void print_cell_4col(const file_entry& e, const CellSource& from) {
  const Settings& s = from.context.settings;
  LinePiece piece(from.context.out);
  print_short_size(piece, e, s);
  print_name(piece, e, s, from.name_field_width);
  piece.done();
}

void print_cell_6col(const file_entry& e, const CellSource& from) {
  const Settings& s = from.context.settings;
  LinePiece piece(from.context.out);
  print_name(piece, e, s, from.name_field_width);
  piece.done();
}

}  // namespace kova
