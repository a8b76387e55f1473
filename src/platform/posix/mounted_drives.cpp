#include "platform/posix/mounted_drives.h"

#include <set>
#include <utility>

namespace kova::platform::posix {

MountedDrives mounted_drives(const std::vector<MountEntry>& table, const StatvfsAsker& ask) {
  // A later mount on the same point hides the earlier ones; statvfs of the
  // point answers for the one seen there.
  std::vector<const MountEntry*> visible;
  std::set<std::string> seen_points;
  for (const MountEntry& e : table) {
    if (seen_points.insert(e.mount_point).second) visible.push_back(mount_at(table, e.mount_point));
  }
  std::vector<std::string> paths;
  paths.reserve(visible.size());
  for (const MountEntry* m : visible) paths.push_back(m->mount_point);
  const std::vector<StatvfsAnswer> answers = ask(paths);

  MountedDrives result;
  std::set<std::pair<unsigned, unsigned>> devices;
  for (size_t i = 0; i < visible.size() && i < answers.size(); ++i) {
    const MountEntry& m = *visible[i];
    const StatvfsAnswer& a = answers[i];
    if (!a.answered) result.unanswered.push_back(m.mount_point);
    if (!a.answered || a.error != 0) {
      // A network mount that does not answer is a disconnected network
      // drive; anything else that cannot be asked is left out, as df does.
      if (is_network_fs(m.fs_type)) result.points.push_back(m.mount_point);
      continue;
    }
    // proc, sysfs, cgroup, devpts and their kind hold no blocks.
    if (a.stats.f_blocks == 0) continue;
    // A device mounted again (a bind mount) is one volume: listed once,
    // so the totals count it once.
    if (!devices.insert({m.major_no, m.minor_no}).second) continue;
    result.points.push_back(m.mount_point);
  }
  return result;
}

}  // namespace kova::platform::posix
