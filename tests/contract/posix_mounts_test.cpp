// The POSIX backend's reading of the mount table and its choice of the
// mounts that are drives, on scripted tables and answers.
#ifndef _WIN32
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/posix/mount_table.h"
#include "platform/posix/mounted_drives.h"

namespace kova::platform::posix {
namespace {

// Four lines go in and three entries are expected: the garbage is dropped without ending the
// reading, while the last line, with no source after its type, is kept with an empty one. The
// optional fields before the lone dash number from none to two, so what follows it has no fixed
// position.
TEST(PosixMounts, TableLinesWithEscapesAndOptionalFields) {
  const auto table = parse_mount_table(
      "28 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
      "garbage line\n"
      "40 28 0:41 / /mnt/my\\040disk\\134x rw master:2 unbindable - fuse.sshfs me@host:/a\\040b rw\n"
      "41 28 0:42 / /no/source rw - tmpfs\n");
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0].mount_point, "/");
  EXPECT_EQ(table[0].major_no, 254u);
  EXPECT_EQ(table[1].mount_point, "/mnt/my disk\\x");
  EXPECT_EQ(table[1].fs_type, "fuse.sshfs");
  EXPECT_EQ(table[1].source, "me@host:/a b");
  EXPECT_EQ(table[1].minor_no, 41u);
  EXPECT_EQ(table[2].source, "");
  // Both paths also lie below /, so the first answer shows that the deeper mount wins. The second
  // parts from that mount point right after "disk" and falls back to /.
  EXPECT_EQ(mount_holding(table, "/mnt/my disk\\x/y")->fs_type, "fuse.sshfs");
  EXPECT_EQ(mount_holding(table, "/mnt/my diskette")->mount_point, "/");
}

TEST(PosixMounts, DrivesAreMountsWithBlocksEachDeviceOnce) {
  const auto table = parse_mount_table(
      "1 0 0:21 / /proc rw - proc proc rw\n"
      "2 0 254:0 / / rw - ext4 /dev/vda rw\n"
      "3 2 0:24 / /dev/shm rw - tmpfs tmpfs rw\n"
      "4 2 254:0 /srv /srv rw - ext4 /dev/vda rw\n"        // a bind mount of /
      "5 2 0:50 / /net rw - nfs4 server:/export rw\n"      // its server is gone
      "6 2 0:51 / /fuse rw - fuse.portal portal rw\n"      // refuses us
      "7 2 0:52 / /dev/shm rw - tmpfs other rw\n"          // over the first /dev/shm
      "8 2 0:53 / /slow rw - cifs //srv/share rw\n");      // lets the limit pass
  std::map<std::string, StatvfsAnswer> answers;
  auto answer = [&](const std::string& p, unsigned long blocks) {
    answers[p].answered = true;
    answers[p].stats.f_blocks = blocks;
  };
  answer("/proc", 0);
  answer("/", 100);
  answer("/dev/shm", 10);
  answer("/srv", 100);
  answers["/net"].answered = true;
  answers["/net"].error = 5;
  answers["/fuse"].answered = true;
  answers["/fuse"].error = 1;
  answers["/slow"].answered = false;
  std::vector<std::string> asked;
  // Each call overwrites asked, so asking in several rounds would leave only the last list for the
  // comparison below.
  const MountedDrives drives = mounted_drives(table, [&](const std::vector<std::string>& paths) {
    asked = paths;
    std::vector<StatvfsAnswer> out;
    for (const std::string& p : paths) out.push_back(answers[p]);
    return out;
  });
  EXPECT_EQ(asked, (std::vector<std::string>{"/proc", "/", "/dev/shm", "/srv", "/net", "/fuse", "/slow"}))
      << "each point asked once, all at once";
  // /proc has no blocks, /srv shares device 254:0 with /, and /fuse fails with error 1, so these
  // drop out. Error 5 does not cost /net its place, and /slow stays a drive although it is also
  // reported as unanswered.
  EXPECT_EQ(drives.points, (std::vector<std::string>{"/", "/dev/shm", "/net", "/slow"}));
  EXPECT_EQ(drives.unanswered, (std::vector<std::string>{"/slow"}));
}

TEST(PosixMounts, NetworkAndRamFileSystems) {
  for (const char* t : {"nfs", "nfs4", "cifs", "smb3", "fuse.sshfs", "9p", "ceph", "glusterfs"}) {
    EXPECT_TRUE(is_network_fs(t)) << t;
  }
  // Plain fuse and fuse.portal do not count while fuse.sshfs does, so the prefix alone cannot
  // decide.
  for (const char* t : {"ext4", "fuse", "fuse.portal", "tmpfs", "overlay"}) EXPECT_FALSE(is_network_fs(t)) << t;
  EXPECT_TRUE(is_ram_fs("tmpfs"));
  EXPECT_TRUE(is_ram_fs("ramfs"));
  // The name contains tmpfs, so a substring match would fail here.
  EXPECT_FALSE(is_ram_fs("devtmpfs"));
}

}  // namespace
}  // namespace kova::platform::posix
#endif
