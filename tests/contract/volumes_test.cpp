// The real volume service on the volume that holds the temporary folder,
// and on a path that is on no volume. (The fake's volumes are scripted.)
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "contract/backends.h"
#include "platform/platform.h"
#include "platform/volumes.h"

namespace kova::contract {
namespace {

class RealVolumes : public ::testing::Test {
 protected:
  RealPlatform real;
  platform::Volumes& v() { return *real.volumes; }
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
  const auto info = v().volume_information(root());
  ASSERT_TRUE(info.ok()) << info.error();
  EXPECT_FALSE(info->file_system.empty());
  const auto cluster = v().cluster_size(root());
  ASSERT_TRUE(cluster.ok()) << cluster.error();
  EXPECT_GT(*cluster, 0u);
  EXPECT_EQ(*cluster & (*cluster - 1), 0u) << "a power of two";
  const auto space = v().disk_space(root());
  ASSERT_TRUE(space.ok()) << space.error();
  EXPECT_GT(space->total, 0u);
  EXPECT_LE(space->free_bytes, space->total);
}

TEST_F(RealVolumes, APathOnNoVolumeFailsEachQuestionWithItsError) {
  const auto info = v().volume_information(nowhere());
  ASSERT_FALSE(info.ok());
  EXPECT_NE(info.error(), 0u);
  const auto space = v().disk_space(nowhere());
  ASSERT_FALSE(space.ok());
  EXPECT_NE(space.error(), 0u);
  if (!running_on_wine()) {
    const auto cluster = v().cluster_size(nowhere());
    ASSERT_FALSE(cluster.ok());
    EXPECT_NE(cluster.error(), 0u);
  }
}

// A local drive is no network connection; POSIX has no drives to name.
TEST_F(RealVolumes, TheTemporaryFoldersVolumeHasNoUniversalName) {
  const auto name = v().universal_name(root());
  ASSERT_FALSE(name.ok()) << *name;
  EXPECT_NE(name.error(), 0u);
#ifndef _WIN32
  EXPECT_EQ(name.error(), platform::kErrorNotSupported);
#endif
}

// Every drive the system lists is one the other questions know about, and
// the volume of the temporary folder is among them.
TEST_F(RealVolumes, TheDrivesIncludeTheTemporaryFoldersVolume) {
  const auto drives = v().drives();
  ASSERT_TRUE(drives.ok()) << drives.error();
  ASSERT_FALSE(drives->empty());
  const std::string temp = std::filesystem::temp_directory_path().string();
  bool holds_temp = false;
  for (const platform::Drive& d : *drives) {
    EXPECT_NE(v().drive_type(d.root), platform::kDriveNoRootDir) << d.root;
    EXPECT_FALSE(d.name.empty());
#ifdef _WIN32
    EXPECT_EQ(d.root, d.name + "\\");
    holds_temp |= std::tolower(static_cast<unsigned char>(temp[0])) == d.name[0];
#else
    holds_temp |= temp.compare(0, d.root.size(), d.root) == 0;
#endif
  }
  EXPECT_TRUE(holds_temp);
}

}  // namespace
}  // namespace kova::contract
