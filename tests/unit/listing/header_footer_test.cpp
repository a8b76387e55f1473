// The lines around a listing: marks over the separators, the directory
// line, totals at the cluster size, the minimized forms.
#include "listing/header_footer.h"

#include <string>

#include "control/driver.h"
#include "drives/volume.h"
#include "listing/display.h"
#include "listing/layout.h"
#include "listing_fixture.h"

namespace kova::test {
namespace {

class HeaderFooter : public ListingTest {
 protected:
  HeaderFooter() {
    spec_dir = "C:\\WORK\\";
    volume_info = VolumeInfo{};
    volume_info.label = "DATA";
    volume_info.total_bytes = 1000000;
    volume_info.free_bytes = 250000;
  }
  void use_console(int cols) {
    p.console.attach(cols, 50);
    console_init("kova");
    output_init();
    settings.color = 0;  // plain text on the console's width
    settings.pause = 0;
    console_state.redirected = false;
  }
};

TEST_F(HeaderFooter, MarksStandOverAndUnderTheSeparators) {
  add("x");
  use_console(80);
  cells_per_line = 3;
  cell_width = 25;
  const std::string top = frame_line(79, 'T');
  EXPECT_EQ(top.size(), 79u);
  EXPECT_EQ(top[25], 'T');
  EXPECT_EQ(top[51], 'T');
  EXPECT_EQ(std::count(top.begin(), top.end(), 'T'), 2);
  display_header();
  display_footer();
  const auto out = lines(take());
  EXPECT_EQ(out[0], std::string(79, '*'));
  EXPECT_EQ(out[2], top);
  EXPECT_EQ(out[3], frame_line(79, 'B'));
  EXPECT_EQ(out[3][51], 'B');
}

TEST_F(HeaderFooter, NoMarksForOneCellOrBeforeAnyLayout) {
  cells_per_line = 1;
  cell_width = 79;
  EXPECT_EQ(frame_line(80, 'T'), std::string(80, '='));
  cells_per_line = 0;
  cell_width = 0;
  EXPECT_EQ(frame_line(80, 'T'), std::string(80, '='));
  cells_per_line = 40;
  cell_width = 1;
  EXPECT_EQ(frame_line(10, 'T'), "=T=T=T=T=T") << "marks beyond the text are left out";
  EXPECT_EQ(frame_line(-5, 'T'), "");
}

TEST_F(HeaderFooter, FrameLinesWiderThanTheWorkBufferAreBuiltWhole) {
  add("x");
  add("y");
  use_console(2000);
  columns = 6;
  compute_columns();
  display_header();
  display_footer();
  const auto out = lines(take());
  EXPECT_EQ(out[2].size(), 1999u);
  EXPECT_EQ(out[3].size(), 1999u);
  EXPECT_EQ(out[2][static_cast<size_t>(cell_width)], 'T');
}

TEST_F(HeaderFooter, DirectoryOf43StaysOn44MovesTheLabel) {
  add("x");
  spec_dir = "C:\\" + std::string(39, 'd') + "\\";  // 43 characters
  display_header();
  auto out = lines(take());
  EXPECT_EQ(out[1], "Directory of " + spec_dir + " Volume label is DATA");
  spec_dir = "C:\\" + std::string(40, 'd') + "\\";  // 44
  display_header();
  out = lines(take());
  EXPECT_EQ(out[1], "Directory of " + spec_dir + " ");
  EXPECT_EQ(out[2], "Volume label is DATA");
  spec_dir = "C:\\";
  display_header();
  EXPECT_EQ(lines(take())[1], "Directory of C:\\" + std::string(35, ' ') + " Volume label is DATA");
}

TEST_F(HeaderFooter, RedirectedRulesHeaderIs80TheOthersFollowTheWindow) {
  add("x");
  display_header();
  display_footer();
  const auto out = lines(take());
  EXPECT_EQ(out[0], "") << "asterisks: window width 1 less one";
  EXPECT_EQ(out[2], std::string(80, '='));
  EXPECT_EQ(out[3], "");
}

TEST_F(HeaderFooter, DiskSpaceRoundsEachFileUpToWholeClusters) {
  add("a", 0);
  add("b", 1);
  add("c", 4096);
  add("d", 4097);
  add("dir", 0, true);
  EXPECT_EQ(disk_space_used(4096), 0u + 4096 + 4096 + 8192);
  EXPECT_EQ(disk_space_used(512), 0u + 512 + 4096 + 4608);
  volume_info.cluster_size = 4096;
  display_footer();
  const auto out = lines(take());
  EXPECT_EQ(out[1], "5 files total 8,194 bytes, using 16,384 bytes of disk space.");
  EXPECT_EQ(out[2], "Disk capacity = 1,000,000 bytes; Free disk space = 250,000 bytes");
}

TEST_F(HeaderFooter, EmptyGroupFullForm) {
  use_console(60);
  display_files();
  EXPECT_EQ(take(), std::string(59, '*') + "\nDirectory of C:\\WORK\\" + std::string(30, ' ') +
                        " Volume label is DATA\n" + std::string(59, '=') + "\nNo matching files found.\n\r" +
                        std::string(59, '=') + "\n0 files total 0 bytes, using 0 bytes of disk space.\n" +
                        "Disk capacity = 1,000,000 bytes; Free disk space = 250,000 bytes\n");
}

TEST_F(HeaderFooter, MinimizedFirstHeader38LaterOnes49AndOneLineFooter) {
  settings.minimize = 1;
  add("a", 5000);
  display_header();
  display_header();
  display_footer();
  const auto out = lines(take());
  EXPECT_EQ(out[0], "C:\\WORK\\" + std::string(30, ' ') + "   Volume label is DATA");
  // 8 + 41 + 3 = column 52, which is L - 28 for the redirected L of 80.
  EXPECT_EQ(out[1], "C:\\WORK\\" + std::string(41, ' ') + "   ");
  EXPECT_EQ(out[2], "1 files: 5,000 <8,192>; Disk: 250,000 <1,000,000>");
  EXPECT_EQ(header_count, 2u);
}

TEST_F(HeaderFooter, MinimizedLabelLeftOutWhenTheCursorIsAlreadyFar) {
  settings.minimize = 1;
  const std::string shown = "C:\\" + std::string(44, 'd') + "\\";  // 48 + 3: column 51
  const std::string left_out = "C:\\" + std::string(45, 'd') + "\\";  // 49 + 3: column 52
  spec_dir = shown;
  display_header();
  spec_dir = left_out;
  header_count = 0;
  display_header();
  const auto out = lines(take());
  EXPECT_EQ(out[0], shown + "   Volume label is DATA");
  EXPECT_EQ(out[1], left_out + "   ");
}

}  // namespace
}  // namespace kova::test
