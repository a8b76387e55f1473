#include "fake/fake_services.h"

#include "fake/fake_fs.h"

namespace kova::fake {

const FakeVolume* FakeVolumes::find(const std::string& key) const {
  auto it = volumes.find(FakeFileSystem::fold(key));
  return it == volumes.end() ? nullptr : &it->second;
}

bool FakeVolumes::volume_information(const std::string& root, std::string& label, std::string& fs_name) {
  queries.push_back("info " + root);
  const FakeVolume* v = find(root);
  if (v == nullptr || !v->info_ok) return false;
  label = v->label;
  fs_name = v->fs_name;
  return true;
}

bool FakeVolumes::cluster_size(const std::string& root, uint64_t& bytes) {
  queries.push_back("cluster " + root);
  const FakeVolume* v = find(root);
  if (v == nullptr || !v->cluster_ok) return false;
  bytes = v->cluster;
  return true;
}

bool FakeVolumes::disk_space(const std::string& path, uint64_t& total, uint64_t& free_bytes) {
  queries.push_back("space " + path);
  const FakeVolume* v = find(path);
  if (v == nullptr || !v->space_ok) return false;
  total = v->total;
  free_bytes = v->free_bytes;
  return true;
}

uint32_t FakeVolumes::logical_drives() {
  uint32_t mask = 0;
  for (const auto& [key, v] : volumes) {
    if (key.size() == 3 && key[1] == ':' && key[0] >= 'A' && key[0] <= 'Z') mask |= 1u << (key[0] - 'A');
  }
  return mask;
}

uint32_t FakeVolumes::drive_type(const std::string& root) {
  const FakeVolume* v = find(root);
  return v == nullptr ? platform::kDriveNoRootDir : v->type;
}

bool FakeVolumes::universal_name(const std::string& root, std::string& out) {
  const FakeVolume* v = find(root);
  if (v == nullptr || v->universal.empty()) return false;
  out = v->universal;
  return true;
}

std::string FakeServices::error_text(uint32_t code) {
  auto it = error_texts.find(code);
  return it == error_texts.end() ? std::string() : it->second;
}

// Days from 1601-01-01 as the proleptic Gregorian calendar counts them.
std::optional<platform::CalendarTime> FakeServices::to_local(uint64_t file_time) {
  if (file_time >= 0x8000000000000000ULL) return std::nullopt;
  uint64_t secs = file_time / 10000000ULL;
  platform::CalendarTime c;
  c.second = static_cast<int>(secs % 60);
  c.minute = static_cast<int>(secs / 60 % 60);
  c.hour = static_cast<int>(secs / 3600 % 24);
  int64_t days = static_cast<int64_t>(secs / 86400);
  // Shift to days since 0000-03-01 and use the civil-from-days algorithm.
  days += 584694;  // 1601-01-01 is day 584694 after 0000-03-01
  const int64_t era = days / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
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

platform::FinalPathStatus FakeServices::final_path(const std::string& path, std::string& result) {
  auto it = final_paths.find(path);
  if (it == final_paths.end()) return platform::FinalPathStatus::kOpenFailed;
  result = it->second;
  return platform::FinalPathStatus::kOk;
}

platform::ShortcutTarget FakeServices::read_shortcut(const std::string& path) {
  auto it = shortcuts.find(path);
  if (it == shortcuts.end()) return platform::ShortcutTarget{};
  return it->second;
}

int32_t FakeServices::get_configuration(char, std::vector<uint8_t>&) { return -1; }

}  // namespace kova::fake
