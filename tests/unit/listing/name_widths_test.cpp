// The names' terminal columns, on one thread and on the pool.
#include "listing/name_widths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/run_state.h"
#include "core/worker_pool.h"
#include "listing/sort.h"
#include "listing_fixture.h"
#include "platform/char_width.h"

namespace kova::test {
namespace {

class NameWidths : public ListingTest {};

TEST_F(NameWidths, EveryEntryGetsItsColumnsOnOneThreadAndOnThePool) {
  // Wide characters, combining marks, invalid UTF-8 and plain names.
  const char* const forms[] = {"plain{}.txt", "\xe6\x97\xa5\xe6\x9c\xac{}", "e\xcc\x81{}", "bad\xff{}", "{}"};
  for (bool pooled : {false, true}) {
    WorkerPool workers(4);
    run().files.clear();
    for (int i = 0; i < 70000; ++i) {
      std::string name = forms[static_cast<size_t>(i) % std::size(forms)];
      // 7919 shares no factor with 70000, so the remainders take each number once, out of order: i
      // = 1 gives 7919 and i = 9 gives 1271.
      name.replace(name.find("{}"), 2, std::to_string((i * 7919) % 70000));
      // Clears the width the fixture took from the byte length. That value is already right for
      // plain ASCII names, so an entry passed over would go unnoticed without the 0.
      add(name).set_width(0);
    }
    sort_files(run().files, run().settings);
    ASSERT_FALSE(run().files.order().empty()) << "the order the pool goes by";
    take_terminal_widths(run().files, pooled ? &workers : nullptr);
    size_t checked = 0;
    for (const file_entry& e : run().files) {
      ASSERT_EQ(e.name_width, platform::terminal_columns(e.filename())) << e.filename();
      ++checked;
    }
    // The loop above checks only what it reaches; the count shows that no entry dropped out of the
    // sorted list.
    EXPECT_EQ(checked, 70000u);
  }
}

}  // namespace
}  // namespace kova::test
