// The line "wait; reading directory N" while a tree is read, and the ESC
// key that stops the reading. The line is for a person at a console: with
// standard output redirected nothing of it reaches the output.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "console/output.h"
#include "tree/scan.h"

namespace kova {

class ProgressLine final : public ScanWatch {
 public:
  // colour: the console driver draws it; otherwise plain text on the
  // terminal, returned over with a carriage return.
  ProgressLine(const Output& out, bool shown, bool color) : out_(out), shown_(shown), color_(color) {}

  void begin();
  void show_count(uint32_t directories) override;
  bool escape_pressed() override;
  // Clears the line; the report starts at its column 0.
  void end();

 private:
  Output out_;
  void write_count();
  void draw_line();
  int text_columns(const std::string& digits) const;

  bool shown_;
  bool color_;
  bool begun_ = false;
  int row_ = 0;
  int count_col_ = 24;  // where the count is written
  int drawn_ = 0;       // columns the line now takes
  uint32_t count_ = 0;
  uint32_t written_ = 0;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace kova
