/*
 * Answers questions about volumes, time, the environment, links and devices from maps and error
 * numbers that a test fills in beforehand. Questions about one volume share a lookup that folds
 * the key, while the other lookups take the key exactly as given. A scripted error wins over the
 * scripted value beside it.
 */
#include "fake/fake_services.h"

#include "fake/fake_fs.h"
#include "platform/errors.h"

namespace kova::fake {

// Only the searched key is folded, so an entry stored under an unfolded key is not found. The
// pointer leads into the map and holds until that entry is erased.
const FakeVolume* FakeVolumes::find(const std::string& key) const {
  auto it = volumes.find(FakeFileSystem::fold(key));
  return it == volumes.end() ? nullptr : &it->second;
}

platform::Result<platform::VolumeInformation> FakeVolumes::volume_information(const std::string& root) {
  // Recorded before the lookup, so a question that fails is in the log too.
  queries.push_back("info " + root);
  const FakeVolume* v = find(root);
  if (v == nullptr) return platform::Error{platform::kErrorPathNotFound};
  if (v->info_error != 0) return platform::Error{v->info_error};
  return platform::VolumeInformation{v->label, v->fs_name};
}

platform::Result<uint64_t> FakeVolumes::cluster_size(const std::string& root) {
  queries.push_back("cluster " + root);
  const FakeVolume* v = find(root);
  if (v == nullptr) return platform::Error{platform::kErrorPathNotFound};
  if (v->cluster_error != 0) return platform::Error{v->cluster_error};
  return v->cluster;
}

platform::Result<platform::DiskSpace> FakeVolumes::disk_space(const std::string& path) {
  queries.push_back("space " + path);
  const FakeVolume* v = find(path);
  if (v == nullptr) return platform::Error{platform::kErrorPathNotFound};
  if (v->space_error != 0) return platform::Error{v->space_error};
  return platform::DiskSpace{v->total, v->free_bytes};
}

platform::Result<std::vector<platform::Drive>> FakeVolumes::drives() {
  // The scripted error comes first, then the explicit list; volumes are turned into drives only
  // when neither is set.
  if (drives_error != 0) return platform::Error{drives_error};
  if (!drive_list.empty()) return drive_list;
  std::vector<platform::Drive> list;
  for (const auto& [key, v] : volumes) {
    if (key.size() == 3 && key[1] == ':' && key[2] == '\\' && key[0] >= 'A' && key[0] <= 'Z') {
      const char letter = static_cast<char>(key[0] - 'A' + 'a');
      list.push_back(platform::Drive{std::string{letter, ':'}, std::string{letter, ':', '\\'}});
    }
  }
  return list;
}

uint32_t FakeVolumes::drive_type(const std::string& root) {
  const FakeVolume* v = find(root);
  return v == nullptr ? platform::kDriveNoRootDir : v->type;
}

platform::Result<std::string> FakeVolumes::universal_name(const std::string& root) {
  const FakeVolume* v = find(root);
  // An unknown root and a volume with no network name get the same error.
  if (v == nullptr || v->universal.empty()) return platform::Error{kNotConnected};
  return v->universal;
}

std::string FakeServices::error_text(uint32_t code) {
  auto it = error_texts.find(code);
  return it == error_texts.end() ? std::string() : it->second;
}

// Days from 1601-01-01 as the proleptic Gregorian calendar counts them.
platform::Result<platform::CalendarTime> FakeServices::to_local(uint64_t file_time) {
  // With the top bit set, the time would be negative as a signed 64-bit number.
  if (file_time >= 0x8000000000000000ULL) return platform::Error{platform::kErrorInvalidParameter};
  uint64_t secs = file_time / 10000000ULL;
  platform::CalendarTime c;
  c.second = static_cast<int>(secs % 60);
  c.minute = static_cast<int>(secs / 60 % 60);
  c.hour = static_cast<int>(secs / 3600 % 24);
  int64_t days = static_cast<int64_t>(secs / 86400);
  // Shift to days since 0000-03-01 and use the civil-from-days algorithm.
  days += 584694;  // 1601-01-01 is day 584694 after 0000-03-01
  // An era is 400 years, or 146097 days. File time 0 gives day 584694, so era 4 and day 306 within
  // it.
  const int64_t era = days / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Counting years from March puts the leap day last; January and February then belong to the next
  // calendar year. Continuing with day 306: mp is 10, the day 1, the month 1 and the year 1600 + 1
  // = 1601.
  const int64_t mp = (5 * doy + 2) / 153;
  c.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  c.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  c.year = static_cast<int>(yoe + era * 400 + (c.month <= 2 ? 1 : 0));
  return c;
}

std::optional<std::string> FakeServices::get_env(const std::string& name) {
  auto it = env.find(name);
  if (it == env.end()) return std::nullopt;
  return it->second;
}

namespace {
// No separator is added between the two, so the keys of final_paths and shortcuts must be written
// the same way.
std::string key(const platform::EntryPath& entry) { return std::string(entry.dir) + std::string(entry.name); }
}  // namespace

platform::Result<std::string> FakeServices::final_path(const platform::EntryPath& entry) {
  auto it = final_paths.find(key(entry));
  if (it == final_paths.end()) return platform::Error{platform::kErrorFileNotFound};
  return it->second;
}

platform::Result<platform::ShortcutTarget> FakeServices::read_shortcut(const platform::EntryPath& entry) {
  auto it = shortcuts.find(key(entry));
  if (it == shortcuts.end()) return platform::Error{platform::kErrorFileNotFound};
  return it->second;
}

platform::Result<std::vector<uint8_t>> FakeServices::get_configuration(const std::string& root) {
  probed.push_back(root);
  auto it = configurations.find(root);
  if (it == configurations.end()) return platform::Error{platform::kErrorFileNotFound};
  // A copy, so the script stays as set: short data is padded with zeros to the fixed length, and
  // longer data is cut to it.
  std::vector<uint8_t> data = it->second;
  data.resize(platform::kConfigurationBytes, 0);
  return data;
}

}  // namespace kova::fake
