// What a console shows: a grid of characters in console attributes, the
// cursor and the title. The fake screen buffer and the terminal model both
// give one, so the contract compares what a user would see.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"

namespace kova::contract {

struct ScreenCell {
  std::string text = " ";  // one character, UTF-8
  uint8_t attr = 7;        // console colours: background high, foreground low
};

struct Screen {
  Screen() = default;
  Screen(int c, int r) : cols(c), rows(r), cells(static_cast<size_t>(c * r)) {}

  int cols = 0;
  int rows = 0;
  std::vector<ScreenCell> cells;
  platform::Coord cursor;
  std::string title;

  ScreenCell& at(int col, int row) { return cells[static_cast<size_t>(row * cols + col)]; }
  const ScreenCell& at(int col, int row) const { return cells[static_cast<size_t>(row * cols + col)]; }

  // The characters of one row without its trailing blanks.
  std::string row_text(int row) const {
    std::string s;
    for (int c = 0; c < cols; ++c) s += at(c, row).text;
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }

  // Every row as its characters and then its colours, two hex digits a
  // cell; the foreground of a blank does not show and reads '-'.
  std::string drawn() const {
    static const char kHex[] = "0123456789ABCDEF";
    std::string s;
    for (int r = 0; r < rows; ++r) {
      std::string text;
      std::string colors;
      for (int c = 0; c < cols; ++c) {
        const ScreenCell& cell = at(c, r);
        text += cell.text;
        colors += kHex[cell.attr >> 4];
        colors += cell.text == " " ? '-' : kHex[cell.attr & 0x0F];
      }
      s += "|" + text + "| " + colors + "\n";
    }
    return s;
  }
};

}  // namespace kova::contract
