#include "platform/posix/mounted_drives.h"

#include <set>
#include <string_view>
#include <utility>

namespace kova::platform::posix {

MountedDrives mounted_drives(const std::vector<MountEntry>& table, const StatvfsAsker& ask) {
  // A hidden mount cannot be asked (statvfs of its point answers for the
  // mount that covers it); the one seen at a point stands in the place of
  // the first one mounted there. A kernel interface holds no blocks and
  // may be slow to ask (autofs may even mount something): not asked.
  std::vector<const MountEntry*> visible;
  std::set<std::string_view> seen_points;
  for (const MountEntry& e : table) {
    if (!seen_points.insert(e.mount_point).second) continue;
    const MountEntry* seen = mount_at(table, e.mount_point);
    if (seen != nullptr && !is_pseudo_fs(seen->fs_type)) visible.push_back(seen);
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
    // Other kernel interfaces (and empty file systems) hold no blocks.
    if (a.stats.f_blocks == 0) continue;
    // A device mounted again (a bind mount) is one volume: listed once,
    // so the totals count it once.
    if (!devices.insert({m.major_no, m.minor_no}).second) continue;
    result.points.push_back(m.mount_point);
  }
  return result;
}

}  // namespace kova::platform::posix
