// The drive summary on scripted drives: the line of each kind of drive, the
// sums, and the line form of mount points too long for the drive column.
#include "drives/drive_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/driver.h"
#include "console/output.h"
#include "core/run_state.h"
#include "fake/fake_platform.h"
#include "platform/mmc_request.h"
#include "unit/console/run_console.h"

namespace kova {
namespace {

using platform::kDriveCdrom;
using platform::kDriveFixed;
using platform::kDriveRamdisk;
using platform::kDriveRemote;
using platform::kDriveRemovable;

constexpr uint32_t kNotReady = 21;  // a drive without a medium

const std::string kHead =
    "\n"
    "                               Disk Drive Summary                              \n"
    "\n";
// Titles of form 1; form 2 has "used space" in place of "free space".
const std::string kFreeTitles =
    "   file sys      total space          free space     [Cluster Size] UNC path \n"
    "   ========  ==================  ==================  ========================\n";

class DriveSummary : public ::testing::Test {
 protected:
  DriveSummary() {
    run().console.redirected = true;
    run().settings.color = 0;
  }

  // Scripts one drive under its folded root and returns it, so that a test can fill in more
  // fields. Fields left alone keep their initial values, which is why drives without an fs_name
  // show as NTFS in the expected tables.
  fake::FakeVolume& volume(const std::string& root, uint32_t type, uint64_t total = 0, uint64_t free_bytes = 0) {
    fake::FakeVolume& v = p.volumes.volumes[fake::FakeFileSystem::fold(root)];
    v.type = type;
    v.total = total;
    v.free_bytes = free_bytes;
    return v;
  }

  std::string summary(uint8_t form) {
    run().settings.drive_summary = form;
    show_drive_summary(run_output(), run().settings);
    flush_output();
    std::string s = p.services.out;
    p.services.out.clear();
    return s;
  }

  fake::FakePlatform p;
};

TEST_F(DriveSummary, LocalAndNetworkDrivesWithTheirTotals) {
  fake::FakeVolume& c = volume("C:\\", kDriveFixed, 500107862016, 123456789);
  c.label = "SYSTEM";
  c.cluster = 4096;
  fake::FakeVolume& d = volume("D:\\", kDriveRamdisk, 1000, 250);
  d.fs_name = "FAT";
  d.cluster = 0x100000200;  // only the low 32 bits are shown
  fake::FakeVolume& e = volume("E:\\", kDriveRemote, 9000000, 8000000);
  e.universal = "\\\\server\\share";
  volume("F:\\", kDriveRemote, 7, 3);  // no universal name
  EXPECT_EQ(summary(1), kHead + kFreeTitles +
                            "c: NTFS         500,107,862,016         123,456,789  [  4096] SYSTEM\n"
                            "d: FAT                    1,000                 250  [   512] undefined\n"
                            "e: NTFS               9,000,000           8,000,000  \\\\server\\share\n"
                            "f: NTFS                       7                   3  Network Drive\n"
                            "\n"
                            "                500,107,863,016         123,457,039  Total Physical space\n");
}

TEST_F(DriveSummary, UsedSpaceColumnAndItsSum) {
  volume("C:\\", kDriveFixed, 10000, 2500);
  volume("D:\\", kDriveRemovable, 3000, 3000);
  volume("E:\\", kDriveRemote, 100, 1).universal = "x";
  const std::string out = summary(2);
  EXPECT_NE(out.find("   file sys      total space          used space     [Cluster Size] UNC path \n"),
            std::string::npos);
  EXPECT_NE(out.find("c: NTFS                  10,000               7,500  [  4096] undefined\n"), std::string::npos);
  EXPECT_NE(out.find("d: NTFS                   3,000                   0  [  4096] undefined\n"), std::string::npos);
  EXPECT_NE(out.find("e: NTFS                     100                  99  x\n"), std::string::npos);
  EXPECT_NE(out.find("\n                         13,000               7,500  Total Physical space\n"),
            std::string::npos);
}

// Sums past 2^64 stop at the largest value instead of wrapping.
TEST_F(DriveSummary, TotalsPast2To64StopAtTheLargestValue) {
  volume("C:\\", kDriveFixed, 0x8000000000000000ULL, 0x8000000000000000ULL);
  volume("D:\\", kDriveFixed, 0x8000000000000000ULL, 0x8000000000000000ULL);
  const std::string out = summary(1);
  EXPECT_NE(out.find("18,446,744,073,709,551,615  18,446,744,073,709,551,615  Total Physical space"), std::string::npos)
      << out;
}

// A drive whose volume cannot be read is named by its type and adds
// nothing to the sums; an optical drive is named by the media it reports.
TEST_F(DriveSummary, DrivesWithoutAVolumeShowTheirTypeName) {
  const struct {
    std::string root;
    uint32_t type;
    std::string name;
  } cases[] = {
      {"B:\\", platform::kDriveNoRootDir, "NoRootDir"},
      {"G:\\", kDriveRemovable, "removable"},
      {"H:\\", kDriveFixed, "fixed"},
      {"I:\\", kDriveRemote, "remote"},
      {"J:\\", kDriveCdrom, "Unknown"},
      {"K:\\", kDriveCdrom, "DVD+R"},
      {"L:\\", kDriveRamdisk, "ramdisk"},
      {"M:\\", platform::kDriveUnknown, "unknown"},
      {"N:\\", 77, "unknown"},
  };
  for (const auto& c : cases) volume(c.root, c.type, 5000, 1000).info_error = kNotReady;
  std::vector<uint8_t> dvd(platform::kConfigurationBytes, 0);
  dvd[platform::kProfileByte] = 0x1B;
  p.services.configurations["k:\\"] = dvd;
  volume("C:\\", kDriveFixed, 100, 40);

  const std::string out = summary(1);
  for (const auto& c : cases) {
    std::string name = c.name;
    name.resize(9, ' ');
    const std::string line = std::string(1, static_cast<char>(c.root[0] - 'A' + 'a')) + ": " + name + " " +
                             std::string(18, ' ') + "  " + std::string(18, ' ') + "           no media present\n";
    EXPECT_NE(out.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(p.services.probed, (std::vector<std::string>{"j:\\", "k:\\"})) << "only optical drives are probed";
  EXPECT_NE(out.find("\n                            100                  40  Total Physical space"), std::string::npos);
}

// Without drive letters the drive column holds a mount point: one that does
// not fit stands alone and the values keep their columns on the next line.
TEST_F(DriveSummary, LongMountPointsStandOnTheirOwnLine) {
  p.volumes.drive_list = {{"/", "/"}, {"/srv/data", "/srv/data"}, {"/x", "/x"}, {"/dev/sr0", "/dev/sr0"}};
  volume("/", kDriveFixed, 4000, 1000).fs_name = "ext4";
  fake::FakeVolume& data = volume("/srv/data", kDriveFixed, 2000, 500);
  data.fs_name = "xfs";
  data.label = "DATA";
  volume("/x", kDriveRamdisk, 10, 10).fs_name = "tmpfs";
  volume("/dev/sr0", kDriveCdrom).info_error = kNotReady;
  const std::string out = summary(1);
  EXPECT_NE(out.find(kFreeTitles + "/  ext4                   4,000               1,000  [  4096] undefined\n"
                                   "/srv/data\n"
                                   "   xfs                    2,000                 500  [  4096] DATA\n"
                                   "/x tmpfs                     10                  10  [  4096] undefined\n"
                                   "/dev/sr0\n"
                                   "   Unknown                                                    no media present\n"
                                   "\n"
                                   "                          6,010               1,510  Total Physical space\n"),
            std::string::npos)
      << out;
}

// On a UTF-8 output the drive column is measured in terminal columns: a
// wide character fills both.
TEST_F(DriveSummary, WideMountPointsAreMeasuredInColumns) {
  run().output.utf8 = true;
  p.volumes.drive_list = {{"\xe6\x97\xa5", "/w"}};
  volume("/w", kDriveFixed, 10, 5).fs_name = "ext4";
  const std::string out = summary(1);
  // The character has three bytes in UTF-8. Measured in bytes it would exceed the two columns and
  // be moved to a line of its own.
  EXPECT_NE(out.find("\xe6\x97\xa5 ext4                      10                   5  [  4096] undefined\n"),
            std::string::npos)
      << out;
}

// Names from the system go out like file names: on a terminal a control
// character cannot reach it.
TEST_F(DriveSummary, ControlCharactersOfMountPointsAndLabelsAreShownSafely) {
  p.services.terminal = true;
  output_init();
  p.volumes.drive_list = {{"/mnt/\x1b[2Jx", "/m"}};
  volume("/m", kDriveFixed, 1, 1).label = "L\x1b]0;t\a";
  const std::string out = summary(1);
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  // The escape byte becomes one question mark and the rest of the sequence stays as ordinary text.
  // The line ends right after the name because it is too long for the drive column.
  EXPECT_NE(out.find("/mnt/?[2Jx\n"), std::string::npos) << out;
}

// Without a list of drives an empty table would claim a machine without
// disks: the cause goes to standard error and nothing to the output.
TEST_F(DriveSummary, NoDriveListIsAFailureSaidOnStandardError) {
  p.volumes.drives_error = 5;
  p.services.error_texts[5] = "Access is denied.\r\n";
  run().settings.drive_summary = 1;
  EXPECT_FALSE(show_drive_summary(run_output(), run().settings));
  flush_output();
  EXPECT_EQ(p.services.out, "");
  EXPECT_EQ(p.services.err, "kova: cannot read the list of drives: Access is denied.\n");
}

// A file-system name wider than its column is cut to it, so the sizes keep
// their columns; a name that fits is padded as before.
TEST_F(DriveSummary, LongFileSystemNamesAreCutToTheirColumn) {
  run().output.utf8 = true;
  volume("C:\\", kDriveFixed, 10, 5).fs_name = "mergerfs.x";
  volume("D:\\", kDriveFixed, 10, 5).fs_name = "\xc3\xa9tendu-long";  // a 2-byte first character
  volume("E:\\", kDriveFixed, 10, 5).fs_name = "ninechars";
  const std::string out = summary(1);
  EXPECT_NE(out.find("c: mergerfs.                 10                   5  [  4096]"), std::string::npos) << out;
  EXPECT_NE(out.find("d: \xc3\xa9tendu-lo                 10                   5  [  4096]"), std::string::npos) << out;
  EXPECT_NE(out.find("e: ninechars                 10                   5  [  4096]"), std::string::npos) << out;
}

// In colour the rules are drawn across the window and each kind of line
// has its colour.
TEST_F(DriveSummary, ColorsOnTheConsole) {
  p.console.attach(80, 40);
  run().console.redirected = false;
  run().settings.color = 1;
  console_init("kova");
  output_init();
  volume("C:\\", kDriveFixed, 10, 5);
  volume("E:\\", kDriveRemote, 10, 5).universal = "\\\\s\\x";
  run().settings.colorframe = 0x08;
  run().settings.colornhead = 0x02;
  run().settings.colordefalt = 0x06;
  run().settings.colordir = 0x09;
  run().settings.colorxhead = 0x0A;
  summary(1);
  const int top = 0;
  EXPECT_EQ(p.console.row_text(top), std::string(79, '*') + " ");
  EXPECT_EQ(p.console.cell(0, top).attr, 0x08);
  EXPECT_EQ(p.console.cell(31, top + 1).attr, 0x02);
  EXPECT_EQ(p.console.row_text(top + 5).substr(0, 7), "c: NTFS");
  EXPECT_EQ(p.console.cell(0, top + 5).attr, 0x06);
  EXPECT_EQ(p.console.row_text(top + 6).substr(0, 7), "e: NTFS");
  EXPECT_EQ(p.console.cell(0, top + 6).attr, 0x09);
  EXPECT_EQ(p.console.cell(54, top + 6).attr, 0x09) << "the universal name too";
  EXPECT_EQ(p.console.row_text(top + 7), std::string(79, '*') + " ");
  EXPECT_EQ(p.console.cell(29, top + 8).attr, 0x0A);
  EXPECT_EQ(p.console.cell(56, top + 8).attr, 0x02);
}

}  // namespace
}  // namespace kova
