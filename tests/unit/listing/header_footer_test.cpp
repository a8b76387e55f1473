// The lines around a listing: marks over the separators, the directory
// line, totals at the cluster size, the minimized forms.
#include "listing/header_footer.h"
#include "core/run_state.h"
#include "unit/console/run_console.h"

#include <string>
#include <vector>

#include "control/driver.h"
#include "core/worker_pool.h"
#include "drives/volume.h"
#include "listing/display.h"
#include "listing/layout.h"
#include "listing/sort.h"
#include "listing_fixture.h"

namespace kova::test {
namespace {

// The label, capacity and free space set here are the values that the expected header and footer
// texts spell out. Tests that don't call use_console run with redirected output, where the line
// widths follow other rules.
class HeaderFooter : public ListingTest {
 protected:
  HeaderFooter() {
    run().specs.spec_dir = "C:\\WORK\\";
    run().volume = VolumeInfo{};
    run().volume.label = "DATA";
    run().volume.total_bytes = 1000000;
    run().volume.free_bytes = 250000;
  }
  // Rules drawn on a console are one column shorter than cols: 80 gives 79 characters, 60 gives
  // 59. Call this before anything that takes its width from the output, such as listing_width.
  void use_console(int cols) {
    p.console.attach(cols, 50);
    console_init("kova");
    output_init();
    run().settings.color = 0;  // plain text on the console's width
    run().settings.pause = 0;
    run().console.redirected = false;
  }
};

TEST_F(HeaderFooter, MarksStandOverAndUnderTheSeparators) {
  add("x");
  use_console(80);
  // A separator takes one column after its cell, so the marks fall at 25 and at 25 + 1 + 25 = 51.
  // The next position, 77, would still fit into 79 characters, but no separator follows the last
  // cell, so the count must be 2.
  run().listing.layout.cells_per_line = 3;
  run().listing.layout.cell_width = 25;
  const std::string top = frame_line(context(), 79, 'T');
  EXPECT_EQ(top.size(), 79u);
  EXPECT_EQ(top[25], 'T');
  EXPECT_EQ(top[51], 'T');
  EXPECT_EQ(std::count(top.begin(), top.end(), 'T'), 2);
  display_header(context(), run().specs.spec_dir, run().volume, run().files.empty());
  display_footer(context(), measure_list(run().files, run().volume.cluster_size), run().volume);
  const auto out = lines(take());
  EXPECT_EQ(out[0], std::string(79, '*'));
  EXPECT_EQ(out[2], top);
  EXPECT_EQ(out[3], frame_line(context(), 79, 'B'));
  EXPECT_EQ(out[3][51], 'B');
}

TEST_F(HeaderFooter, NoMarksForOneCellOrBeforeAnyLayout) {
  run().listing.layout.cells_per_line = 1;
  run().listing.layout.cell_width = 79;
  EXPECT_EQ(frame_line(context(), 80, 'T'), std::string(80, '='));
  run().listing.layout.cells_per_line = 0;
  run().listing.layout.cell_width = 0;
  EXPECT_EQ(frame_line(context(), 80, 'T'), std::string(80, '='));
  // Forty cells one column wide have separators at 1, 3, 5 and so on up to 77; a line of 10
  // characters has room for those up to 9. A negative length gives an empty line.
  run().listing.layout.cells_per_line = 40;
  run().listing.layout.cell_width = 1;
  EXPECT_EQ(frame_line(context(), 10, 'T'), "=T=T=T=T=T") << "marks beyond the text are left out";
  EXPECT_EQ(frame_line(context(), -5, 'T'), "");
}

TEST_F(HeaderFooter, FrameLinesWiderThanTheWorkBufferAreBuiltWhole) {
  add("x");
  add("y");
  use_console(2000);
  run().columns = 6;
  // The layout is computed from the console's width, so use_console has to come first. The first
  // separator stands right after the first cell, at the index equal to cell_width.
  run().listing.layout =
      compute_columns(Format::kSix, listing_width(run_output()), measure_list(run().files, 0).widest);
  display_header(context(), run().specs.spec_dir, run().volume, run().files.empty());
  display_footer(context(), measure_list(run().files, run().volume.cluster_size), run().volume);
  const auto out = lines(take());
  EXPECT_EQ(out[2].size(), 1999u);
  EXPECT_EQ(out[3].size(), 1999u);
  EXPECT_EQ(out[2][static_cast<size_t>(run().listing.layout.cell_width)], 'T');
}

TEST_F(HeaderFooter, DirectoryOf43StaysOn44MovesTheLabel) {
  add("x");
  run().specs.spec_dir = "C:\\" + std::string(39, 'd') + "\\";  // 43 characters
  display_header(context(), run().specs.spec_dir, run().volume, run().files.empty());
  auto out = lines(take());
  EXPECT_EQ(out[1], "Directory of " + run().specs.spec_dir + " Volume label is DATA");
  run().specs.spec_dir = "C:\\" + std::string(40, 'd') + "\\";  // 44
  display_header(context(), run().specs.spec_dir, run().volume, run().files.empty());
  out = lines(take());
  EXPECT_EQ(out[1], "Directory of " + run().specs.spec_dir + " ");
  EXPECT_EQ(out[2], "Volume label is DATA");
  run().specs.spec_dir = "C:\\";
  display_header(context(), run().specs.spec_dir, run().volume, run().files.empty());
  EXPECT_EQ(lines(take())[1], "Directory of C:\\" + std::string(35, ' ') + " Volume label is DATA");
}

// The fixture's redirected output is used as it is, without use_console. The rule under the
// directory line has a fixed width of 80, while the asterisks and the footer's rule come out
// empty.
TEST_F(HeaderFooter, RedirectedRulesHeaderIs80TheOthersFollowTheWindow) {
  add("x");
  display_header(context(), run().specs.spec_dir, run().volume, run().files.empty());
  display_footer(context(), measure_list(run().files, run().volume.cluster_size), run().volume);
  const auto out = lines(take());
  EXPECT_EQ(out[0], "") << "asterisks: window width 1 less one";
  EXPECT_EQ(out[2], std::string(80, '='));
  EXPECT_EQ(out[3], "");
}

// A large list summed on the pool gives the sums of one walk, also where
// they saturate.
TEST_F(HeaderFooter, SumsOnThePoolAreTheSumsOfOneWalk) {
  std::vector<std::string> names;
  // 7919 shares no factor with 70000, so the products modulo 70000 give every number once: the
  // names are distinct and arrive out of order.
  for (int i = 0; i < 70000; ++i) names.push_back("n" + std::to_string((i * 7919) % 70000));
  for (bool huge : {false, true}) {
    run().files.clear();
    for (size_t i = 0; i < names.size(); ++i) {
      // In the second round one entry in the middle is 10 short of the largest value, so the other
      // sizes push the sum past it. Without that entry the sum stays near 10^13, and so the total
      // equals UINT64_MAX in the huge round alone.
      file_entry& e = add(names[i], huge && i == 40000 ? UINT64_MAX - 10 : i * 4099, i % 9 == 0);
      // The wide entries lie a thousand apart in the order of adding and grow by one each time.
      // The widest is i = 69999 with 200 + 69 = 269, which a walk in parts finds only if it
      // compares the results of all parts.
      e.set_width(static_cast<uint32_t>(i % 1000 == 999 ? 200 + i / 1000 : 5));
    }
    sort_files(run().files, run().settings);  // the order the pool walks by
    WorkerPool workers(4);
    const ListTotals one = measure_list(run().files, 4096);
    const ListTotals pooled = measure_list(run().files, 4096, &workers);
    EXPECT_EQ(pooled.count, one.count);
    EXPECT_EQ(pooled.widest, one.widest);
    EXPECT_EQ(pooled.bytes, one.bytes) << huge;
    EXPECT_EQ(pooled.disk, one.disk) << huge;
    EXPECT_EQ(one.bytes == UINT64_MAX, huge);
    EXPECT_EQ(one.widest, 200u + 69);
  }
}

// With 4096-byte clusters the files take 0, 4096, 4096 and 8192 bytes, 16384 in all: an empty file
// uses no cluster and an exact fit no extra one. The directory adds nothing to the space but is
// counted among the 5 files.
TEST_F(HeaderFooter, DiskSpaceRoundsEachFileUpToWholeClusters) {
  add("a", 0);
  add("b", 1);
  add("c", 4096);
  add("d", 4097);
  add("dir", 0, true);
  EXPECT_EQ(measure_list(run().files, 4096).disk, 0u + 4096 + 4096 + 8192);
  EXPECT_EQ(measure_list(run().files, 512).disk, 0u + 512 + 4096 + 4608);
  run().volume.cluster_size = 4096;
  display_footer(context(), measure_list(run().files, run().volume.cluster_size), run().volume);
  const auto out = lines(take());
  EXPECT_EQ(out[1], "5 files total 8,194 bytes, using 16,384 bytes of disk space.");
  EXPECT_EQ(out[2], "Disk capacity = 1,000,000 bytes; Free disk space = 250,000 bytes");
}

// Sparse files can claim more than 2^64 bytes between them: the totals
// stop at the largest value instead of wrapping to a small one.
TEST_F(HeaderFooter, TotalsPast2To64StopAtTheLargestValue) {
  // The first two sizes add up to exactly 2^64, which would wrap to 0 in 64 bits. The third tests
  // the rounding by itself, before anything is added to it.
  add("a", 0x8000000000000000ULL);
  add("b", 0x8000000000000000ULL);
  add("c", 0xFFFFFFFFFFFFF001ULL);  // rounds up past 2^64 on its own
  const ListTotals t = measure_list(run().files, 4096);
  EXPECT_EQ(t.bytes, UINT64_MAX);
  EXPECT_EQ(t.disk, UINT64_MAX);
  run().volume.cluster_size = 4096;
  display_footer(context(), t, run().volume);
  EXPECT_EQ(lines(take())[1],
            "3 files total 18,446,744,073,709,551,615 bytes, using 18,446,744,073,709,551,615 bytes of disk space.");
}

// display_files prints header, message and footer in one call. With no entries both rules are
// plain, and the totals are still printed, as zeros.
TEST_F(HeaderFooter, EmptyGroupFullForm) {
  use_console(60);
  display_files(context(), run().files, run().specs.spec_dir, run().volume);
  EXPECT_EQ(take(), std::string(59, '*') + "\nDirectory of C:\\WORK\\" + std::string(30, ' ') +
                        " Volume label is DATA\n" + std::string(59, '=') + "\nNo matching files found.\n" +
                        std::string(59, '=') + "\n0 files total 0 bytes, using 0 bytes of disk space.\n" +
                        "Disk capacity = 1,000,000 bytes; Free disk space = 250,000 bytes\n");
}

// header_count decides the padding: the first header fills the directory to 38 characters, later
// ones to 49. Three spaces follow, so the first ends at column 41, before the limit of 52, and
// shows the label, while the second reaches 52 and leaves it out. In the footer the angle brackets
// hold the space used, 5000 rounded up to 8192, and the capacity.
TEST_F(HeaderFooter, MinimizedFirstHeader38LaterOnes49AndOneLineFooter) {
  run().settings.minimize = 1;
  add("a", 5000);
  display_header(context(), run().specs.spec_dir, run().volume, run().files.empty());
  display_header(context(), run().specs.spec_dir, run().volume, run().files.empty());
  display_footer(context(), measure_list(run().files, run().volume.cluster_size), run().volume);
  const auto out = lines(take());
  EXPECT_EQ(out[0], "C:\\WORK\\" + std::string(30, ' ') + "   Volume label is DATA");
  // 8 + 41 + 3 = column 52, which is L - 28 for the redirected L of 80.
  EXPECT_EQ(out[1], "C:\\WORK\\" + std::string(41, ' ') + "   ");
  EXPECT_EQ(out[2], "1 files: 5,000 <8,192>; Disk: 250,000 <1,000,000>");
  EXPECT_EQ(run().listing.header_count, 2u);
}

TEST_F(HeaderFooter, MinimizedLabelLeftOutWhenTheCursorIsAlreadyFar) {
  run().settings.minimize = 1;
  const std::string shown = "C:\\" + std::string(44, 'd') + "\\";     // 48 + 3: column 51
  const std::string left_out = "C:\\" + std::string(45, 'd') + "\\";  // 49 + 3: column 52
  run().specs.spec_dir = shown;
  display_header(context(), run().specs.spec_dir, run().volume, run().files.empty());
  run().specs.spec_dir = left_out;
  // Makes the next header count as a first one again, so that the length of the path, not the
  // wider padding of later headers, is what leaves the label out.
  run().listing.header_count = 0;
  display_header(context(), run().specs.spec_dir, run().volume, run().files.empty());
  const auto out = lines(take());
  EXPECT_EQ(out[0], shown + "   Volume label is DATA");
  EXPECT_EQ(out[1], left_out + "   ");
}

}  // namespace
}  // namespace kova::test
