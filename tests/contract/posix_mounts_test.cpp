// The POSIX backend's reading of the mount table and its choice of the
// mounts that are drives, on scripted tables and answers.
#ifndef _WIN32
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/posix/bounded_statvfs.h"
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
      "9 2 0:26 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
      "3 2 0:24 / /dev/shm rw - tmpfs tmpfs rw\n"
      "4 2 254:0 /srv /srv rw - ext4 /dev/vda rw\n"    // a bind mount of /
      "5 2 0:50 / /net rw - nfs4 server:/export rw\n"  // its server is gone
      "6 2 0:51 / /fuse rw - fuse.portal portal rw\n"  // refuses us
      "7 2 0:52 / /dev/shm rw - tmpfs other rw\n"      // over the first /dev/shm
      "8 2 0:53 / /slow rw - cifs //srv/share rw\n");  // lets the limit pass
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
  const MountedDrives drives = mounted_drives(table, [&](const std::vector<std::string>& paths) {
    asked = paths;
    std::vector<StatvfsAnswer> out;
    for (const std::string& p : paths) out.push_back(answers[p]);
    return out;
  });
  EXPECT_EQ(asked, (std::vector<std::string>{"/", "/dev/shm", "/srv", "/net", "/fuse", "/slow"}))
      << "each point asked once, all at once, kernel interfaces not at all";
  EXPECT_EQ(drives.points, (std::vector<std::string>{"/", "/dev/shm", "/net", "/slow"}));
  EXPECT_EQ(drives.unanswered, (std::vector<std::string>{"/slow"}));
}

// A mount made later on a folder above an earlier one covers it: the
// earlier one is no drive, is not asked, and holds no path.
TEST(PosixMounts, MountsCoveredByAnotherMountAreHidden) {
  const auto table = parse_mount_table(
      "1 0 254:0 / / rw - ext4 /dev/vda rw\n"
      "2 1 0:40 / /d/x/y rw - tmpfs inner rw\n"
      "3 1 0:41 / /d/x rw - tmpfs outer rw\n"
      "4 3 0:42 / /d/x/z rw - tmpfs later rw\n"  // on the outer one: seen
      "5 1 0:43 / /d/xy rw - tmpfs sibling rw\n");
  ASSERT_EQ(table.size(), 5u);
  EXPECT_TRUE(table[1].hidden);
  EXPECT_FALSE(table[2].hidden || table[3].hidden || table[4].hidden || table[0].hidden);
  EXPECT_EQ(mount_holding(table, "/d/x/y/f")->source, "outer");
  EXPECT_EQ(mount_at(table, "/d/x/y"), nullptr);
  EXPECT_EQ(mount_holding(table, "/d/x/z/f")->source, "later");
  std::vector<std::string> asked;
  const MountedDrives drives = mounted_drives(table, [&](const std::vector<std::string>& paths) {
    asked = paths;
    std::vector<StatvfsAnswer> out(paths.size());
    for (StatvfsAnswer& a : out) {
      a.answered = true;
      a.stats.f_blocks = 1;
    }
    return out;
  });
  EXPECT_EQ(asked, (std::vector<std::string>{"/", "/d/x", "/d/x/z", "/d/xy"}));
  EXPECT_EQ(drives.points, asked);
}

// The table's order need not be the order of mounting: after a change of
// root the root mount may come after the mounts on it. Which mount covers
// which follows from what each hangs from.
TEST(PosixMounts, MountsSeenFollowTheirParentsNotTheTablesOrder) {
  const auto table = parse_mount_table(
      "26 32 0:24 / /proc rw - proc proc rw\n"
      "28 32 0:9 / /dev rw - devtmpfs udev rw\n"
      "30 28 0:27 / /dev/shm rw - tmpfs first rw\n"
      "32 2 254:0 / / rw - ext4 /dev/vda rw\n"
      "35 30 0:31 / /dev/shm rw - tmpfs stacked rw\n"
      "36 28 0:32 / /dev rw - tmpfs over-dev rw\n"  // on top of 28: covers all on it
      "37 28 0:33 / /dev/pts rw - devpts devpts rw\n"
      "38 99 0:34 / /dev/odd rw - tmpfs orphan rw\n");  // from no mount listed: not judged
  std::vector<bool> hidden;
  for (const MountEntry& e : table) hidden.push_back(e.hidden);
  EXPECT_EQ(hidden, (std::vector<bool>{false, true, true, false, true, false, true, false}));
  EXPECT_EQ(mount_holding(table, "/dev/shm/x")->source, "over-dev");
}

TEST(PosixMounts, FileSystemNamesUsersKnow) {
  const struct {
    const char* type;
    const char* shown;
  } cases[] = {{"fuse.sshfs", "sshfs"}, {"fuse.mergerfs", "mergerfs"},
               {"fuse", "fuse"},        {"fuseblk", "fuseblk"},
               {"fuse.", "fuse."},      {"ext4", "ext4"}};
  for (const auto& c : cases) EXPECT_EQ(shown_fs_name(c.type), c.shown) << c.type;
}

// The answers a helper process sends back are the ones this process gets
// itself, errors included, and the pipes are gone afterwards.
TEST(PosixMounts, StatvfsInAHelperProcessAnswersAsStatvfsDoes) {
  auto open_descriptors = [] {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
  };
  const size_t before = open_descriptors();
  const auto answers = statvfs_all({"/", "/no/such/folder", "/proc/self/exe/x"});
  EXPECT_EQ(open_descriptors(), before);
  ASSERT_EQ(answers.size(), 3u);
  const StatvfsAnswer here = direct_statvfs("/");
  ASSERT_TRUE(answers[0].answered);
  EXPECT_EQ(answers[0].error, 0);
  EXPECT_EQ(answers[0].stats.f_blocks, here.stats.f_blocks);
  EXPECT_EQ(answers[0].stats.f_frsize, here.stats.f_frsize);
  EXPECT_EQ(answers[0].stats.f_fsid, here.stats.f_fsid);
  EXPECT_TRUE(answers[1].answered);
  EXPECT_EQ(answers[1].error, ENOENT);
  EXPECT_TRUE(answers[2].answered);
  EXPECT_EQ(answers[2].error, ENOTDIR);
  EXPECT_EQ(bounded_statvfs("/no/such/folder").error, ENOENT);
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
