// The real volume service on the volume that holds the temporary folder,
// and on a path that is on no volume. (The fake's volumes are scripted.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "contract/backends.h"
#include "platform/platform.h"
#include "platform/volumes.h"

namespace kova::contract {
namespace {

class RealVolumes : public ::testing::Test {
 protected:
  platform::Platform p = platform::native();
  platform::Volumes& v() { return *p.volumes; }
  // What the program asks about: the drive's root on Windows, the folder
  // itself where there are no drive letters.
  std::string root() const {
    const std::string temp = std::filesystem::temp_directory_path().string();
#ifdef _WIN32
    return temp.substr(0, 1) + ":\\";
#else
    return temp;
#endif
  }
  static std::string nowhere() {
#ifdef _WIN32
    return "\\\\?\\Volume{00000000-0000-0000-0000-000000000000}\\";
#else
    return "/nonexistent-kova-volume/x/";
#endif
  }
};

TEST_F(RealVolumes, TheTemporaryFoldersVolumeAnswersEveryQuestion) {
  std::string label = "unchanged";
  std::string fs_name;
  ASSERT_TRUE(v().volume_information(root(), label, fs_name));
  EXPECT_FALSE(fs_name.empty());
  EXPECT_NE(label, "unchanged") << "an unknown label comes back empty, not untouched";
  uint64_t cluster = 0;
  ASSERT_TRUE(v().cluster_size(root(), cluster));
  EXPECT_GT(cluster, 0u);
  EXPECT_EQ(cluster & (cluster - 1), 0u) << "a power of two";
  uint64_t total = 0, free_bytes = 0;
  ASSERT_TRUE(v().disk_space(root(), total, free_bytes));
  EXPECT_GT(total, 0u);
  EXPECT_LE(free_bytes, total);
}

TEST_F(RealVolumes, APathOnNoVolumeFailsEachQuestion) {
  std::string label, fs_name;
  uint64_t n = 0, m = 0;
  EXPECT_FALSE(v().volume_information(nowhere(), label, fs_name));
  EXPECT_FALSE(v().disk_space(nowhere(), n, m));
  if (!running_on_wine()) {
    EXPECT_FALSE(v().cluster_size(nowhere(), n));
  }
}

}  // namespace
}  // namespace kova::contract
