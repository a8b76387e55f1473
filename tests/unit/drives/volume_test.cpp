// The volume query: which roots it asks about and what it leaves behind
// when a question fails.
#include "drives/volume.h"
#include "core/run_state.h"

#include <gtest/gtest.h>

#include "fake/fake_platform.h"

namespace kova {
namespace {

// query_volume takes no platform argument, so the fake must exist before the call. Each test gets
// a fixture of its own, which is why the log in p.volumes.queries can be compared whole.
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
  const VolumeInfo v = query_volume("C:\\WORK\\");
  EXPECT_TRUE(v.label_read);
  EXPECT_EQ(p.volumes.queries, (std::vector<std::string>{"info C:\\", "cluster C:\\", "space C:\\WORK\\"}));
  EXPECT_EQ(v.label, "SYSTEM");
  EXPECT_EQ(v.fs_name, "NTFS");
  EXPECT_EQ(v.cluster_size, 8192u);
  EXPECT_EQ(v.total_bytes, 5000u);
  EXPECT_EQ(v.free_bytes, 1000u);
}

TEST_F(Volume, NoMediumGivesUndefinedDefaultClusterAndZeros) {
  p.volumes.volumes["C:\\"].fs_name = "FAT";
  EXPECT_TRUE(query_volume("C:\\").label_read);
  const VolumeInfo v = query_volume("e:\\");
  EXPECT_FALSE(v.label_read);
  EXPECT_EQ(p.volumes.queries.back(), "space e:\\") << "the letter keeps its case";
  EXPECT_EQ(v.label, "undefined");
  EXPECT_EQ(v.fs_name, "") << "each query is a value of its own: nothing kept from the last one";
  EXPECT_EQ(v.cluster_size, 4096u);
  EXPECT_EQ(v.total_bytes, 0u);
  EXPECT_EQ(v.free_bytes, 0u);
}

// label_read tells whether the query succeeded, not whether the volume has a label, so it can be
// true beside "undefined".
TEST_F(Volume, EmptyLabelIsUndefinedButTheQueryWorked) {
  p.volumes.volumes["C:\\"] = fake::FakeVolume{};
  const VolumeInfo v = query_volume("C:\\");
  EXPECT_TRUE(v.label_read);
  EXPECT_EQ(v.label, "undefined");
}

TEST_F(Volume, UncPathAsksItselfAndFallsBackForTheClusterSize) {
  auto& share = p.volumes.volumes["\\\\SRV\\SHARE\\"];
  share.label = "NET";
  share.total = 9;
  const VolumeInfo v = query_volume("\\\\srv\\share\\");
  EXPECT_TRUE(v.label_read);
  EXPECT_EQ(p.volumes.queries,
            (std::vector<std::string>{"info \\\\srv\\share\\", "cluster \\:\\", "space \\\\srv\\share\\"}));
  EXPECT_EQ(v.cluster_size, 4096u);
  EXPECT_EQ(v.total_bytes, 9u);
}

TEST_F(Volume, EmptyPathIsAFailedQuery) {
  const VolumeInfo v = query_volume("");
  EXPECT_FALSE(v.label_read);
  EXPECT_EQ(v.label, "undefined");
}

}  // namespace
}  // namespace kova
