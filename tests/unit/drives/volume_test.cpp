// The volume query: which roots it asks about and what it leaves behind
// when a question fails.
#include "drives/volume.h"

#include <gtest/gtest.h>

#include "fake/fake_platform.h"

namespace kova {
namespace {

class Volume : public ::testing::Test {
 protected:
  fake::FakePlatform p;
};

TEST_F(Volume, DrivePathAsksTheRootAndThePathItself) {
  auto& c = p.volumes.volumes["C:\\"];
  c.label = "SYSTEM";
  c.fs_name = "NTFS";
  c.cluster = 8192;
  auto& work = p.volumes.volumes["C:\\WORK\\"];
  work.total = 5000;
  work.free_bytes = 1000;
  EXPECT_TRUE(get_volume_info("C:\\WORK\\"));
  EXPECT_EQ(p.volumes.queries, (std::vector<std::string>{"info C:\\", "cluster C:\\", "space C:\\WORK\\"}));
  EXPECT_EQ(volume_info.label, "SYSTEM");
  EXPECT_EQ(volume_info.fs_name, "NTFS");
  EXPECT_EQ(volume_info.cluster_size, 8192u);
  EXPECT_EQ(volume_info.total_bytes, 5000u);
  EXPECT_EQ(volume_info.free_bytes, 1000u);
  EXPECT_EQ(drive_root, "C:\\");
}

TEST_F(Volume, NoMediumGivesUndefinedDefaultClusterAndZeros) {
  p.volumes.volumes["C:\\"].fs_name = "FAT";
  get_volume_info("C:\\");
  volume_info.total_bytes = 77;
  EXPECT_FALSE(get_volume_info("e:\\"));
  EXPECT_EQ(p.volumes.queries.back(), "space e:\\") << "the letter keeps its case";
  EXPECT_EQ(drive_root, "e:\\");
  EXPECT_EQ(volume_info.label, "undefined");
  EXPECT_EQ(volume_info.fs_name, "FAT") << "kept from the last good call";
  EXPECT_EQ(volume_info.cluster_size, 4096u);
  EXPECT_EQ(volume_info.total_bytes, 0u);
  EXPECT_EQ(volume_info.free_bytes, 0u);
}

TEST_F(Volume, EmptyLabelIsUndefinedButTheQueryWorked) {
  p.volumes.volumes["C:\\"] = fake::FakeVolume{};
  EXPECT_TRUE(get_volume_info("C:\\"));
  EXPECT_EQ(volume_info.label, "undefined");
}

TEST_F(Volume, UncPathAsksItselfAndFallsBackForTheClusterSize) {
  auto& share = p.volumes.volumes["\\\\SRV\\SHARE\\"];
  share.label = "NET";
  share.total = 9;
  EXPECT_TRUE(get_volume_info("\\\\srv\\share\\"));
  EXPECT_EQ(p.volumes.queries,
            (std::vector<std::string>{"info \\\\srv\\share\\", "cluster \\:\\", "space \\\\srv\\share\\"}));
  EXPECT_EQ(volume_info.cluster_size, 4096u);
  EXPECT_EQ(volume_info.total_bytes, 9u);
}

TEST_F(Volume, EmptyPathIsAFailedQuery) {
  EXPECT_FALSE(get_volume_info(""));
  EXPECT_EQ(volume_info.label, "undefined");
}

}  // namespace
}  // namespace kova
