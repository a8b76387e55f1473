// A file list built by hand under the fake platform, with output redirected
// (width 80) unless a test attaches a console, and the output split into
// lines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/driver.h"
#include "console/output.h"
#include "core/file_list.h"
#include "core/run_state.h"
#include "fake/fake_platform.h"
#include "listing/context.h"
#include "unit/console/run_console.h"

namespace kova::test {

class ListingTest : public ::testing::Test {
 protected:
  ListingTest() {
    run().console.redirected = true;
    run().settings.color = 0;
    run().line_drawing = LineDrawing{'=', '|', 'T', 'B', '+'};
  }

  file_entry& add(std::string_view name, uint64_t size = 0, bool dir = false, uint16_t attrib = 0x20) {
    file_entry* e = run().files.new_named_entry(name);
    e->set_width(e->name_len);
    e->fsize = size;
    e->is_dir = dir ? 1 : 0;
    e->attrib = dir ? static_cast<uint16_t>(attrib | 0x10) : attrib;
    e->ext_color = 7;
    split_name(*e);
    run().files.append(e);
    return *e;
  }

  // What control hands the listing, from the run state the fixture set up.
  static ListingContext context() {
    return {run().settings, run().line_drawing, run().columns, run().listing, run_output()};
  }

  // Everything written to standard output so far, then forgotten.
  std::string take() {
    flush_output();
    std::string s = p.services.out;
    p.services.out.clear();
    return s;
  }

  static std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t nl; (nl = s.find('\n', at)) != std::string::npos; at = nl + 1) out.push_back(s.substr(at, nl - at));
    if (at < s.size()) out.push_back(s.substr(at));
    return out;
  }

  fake::FakePlatform p;
};

}  // namespace kova::test
