#include "tree/progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "console/driver.h"
#include "console/output.h"
#include "core/run_state.h"
#include "fake/fake_platform.h"
#include "unit/console/run_console.h"

namespace kova::test {
namespace {

// A window that shrinks and grows while a tree is read: the count goes on
// in one row of the window the user now has, and the report starts on a
// clean screen.
TEST(ProgressLine, WindowThatChangesWhileScanningKeepsTheLineOnOneRow) {
  fake::FakePlatform p;
  p.console.attach(80, 24);
  console_init("t");
  output_init();
  run().settings.color = 1;
  dgotoxy(0, 5);
  ProgressLine line(run_output(), true, true);
  line.begin();
  line.show_count(7);
  EXPECT_EQ(p.console.row_text(5).rfind("wait; reading directory 7", 0), 0u) << p.console.row_text(5);

  p.console.resize(30, 10);
  // Past the redraw interval, so that the count is drawn.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  line.show_count(1234567);
  const std::string row = p.console.row_text(5);
  EXPECT_EQ(row.rfind("wait; reading director1234567", 0), 0u) << row;
  EXPECT_EQ(p.console.row_text(6).find_first_not_of(' '), std::string::npos) << p.console.row_text(6);

  // Wider and taller again: the whole text comes back.
  p.console.resize(100, 40);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  line.show_count(1234568);
  EXPECT_EQ(p.console.row_text(5).rfind("wait; reading directory 1234568", 0), 0u) << p.console.row_text(5);

  line.end();
  for (int r = 0; r < 40; ++r) {
    EXPECT_EQ(p.console.row_text(r).find("wait"), std::string::npos) << r << ": " << p.console.row_text(r);
    EXPECT_EQ(p.console.row_text(r).find("1234567"), std::string::npos) << r << ": " << p.console.row_text(r);
  }
}

}  // namespace
}  // namespace kova::test
