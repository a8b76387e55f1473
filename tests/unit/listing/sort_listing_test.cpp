// The whole listing of a folder of 10,000 entries, for every sort key with
// and without reverse and directories first, against digests of the
// listings the program printed when it still sorted the linked list with
// one merge pass per key. Sizes, times and names repeat often, so the ties
// (kept in read order) decide a good part of every order.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fake/fake_platform.h"

namespace kova {
namespace {

uint64_t digest(const std::string& s) {
  uint64_t h = 1469598103934665603ULL;  // FNV-1a
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

void make_fixture(fake::FakePlatform& p) {
  static const char* const kStems[] = {"a", "B", "readme", "Zed", "_x", "abcdefgh", "abcdefgHi", "\xC3\xA9t\xC3\xA9"};
  static const char* const kExts[] = {"", ".c", ".TXT", ".txt", ".markdown", ".", ".a.b", ".C"};
  uint32_t seed = 20261222;
  auto rnd = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int i = 0; i < 10000; ++i) {
    // Each name is unique (the fake folds case in paths); the stems and
    // extensions repeat, so the first eight bytes often tie.
    const std::string name = std::string(kStems[rnd(8)]) + std::to_string(rnd(3) == 0 ? i : i % 97) + "_" +
                             std::to_string(i) + kExts[rnd(8)];
    const std::string path = "C:\\WORK\\" + name;
    if (rnd(10) == 0) {
      fake::FakeNode& d = p.fs.add_dir(path);
      d.write_time = 132000000000000000ULL + rnd(50) * 10000000ULL;
      continue;
    }
    const uint64_t size = rnd(4) == 0 ? (1ULL << 33) + rnd(3) : rnd(7) * 1000;
    fake::FakeNode& f = p.fs.add_file(path, size, 132000000000000000ULL + rnd(50) * 10000000ULL * 3600);
    if (rnd(20) == 0) f.attributes |= 0x1;
  }
}

TEST(SortListing, TenThousandEntriesListedAsBeforeForEverySortOption) {
  const char* const keys[] = {"-e", "-n", "-s", "-t", "-z"};
  // Recorded from the merge-pass sort: key by key, each plain, -r, -g, -r -g
  // (-g turns directories first off: it is on by default).
  const std::array<uint64_t, 20> expected = {
      0x3DF634E26F50A763ULL, 0x2B3D555AC301AE75ULL, 0xB0AC0D7B4C60FEC9ULL, 0x919C2C8E49FEDCAFULL,
      0x442D9EFA47A8F8C7ULL, 0xD0EAFB38BEC4D909ULL, 0xA7C79554C03DED13ULL, 0x6279A79827DE6049ULL,
      0xB59FC81F8702E0A9ULL, 0x8F774C0CF114ED1BULL, 0x48706F01A21365AFULL, 0x48400F23E5143043ULL,
      0xBA2CC3605F61A0DFULL, 0x6BD5D811651FA8E3ULL, 0x4EA1A5B9680F0F11ULL, 0x6EE61255799A7F89ULL,
      0x212CA91D1493011DULL, 0x212CA91D1493011DULL, 0xF469F3CE2BEA8827ULL, 0xF469F3CE2BEA8827ULL,
  };
  size_t at = 0;
  for (const char* key : keys) {
    for (int variant = 0; variant < 4; ++variant) {
      fake::FakePlatform p;
      make_fixture(p);
      p.fs.add_dir("C:\\BIN");
      std::vector<std::string> args = {"C:\\BIN\\kova.exe", "-1", key};
      if ((variant & 1) != 0) args.push_back("-r");
      if ((variant & 2) != 0) args.push_back("-g");
      ASSERT_EQ(p.run(args), 0);
      const uint64_t got = digest(p.services.out);
      EXPECT_GT(p.services.out.size(), 10000u * 40u);
      EXPECT_EQ(got, expected[at]) << key << " variant " << variant;
      ++at;
    }
  }
}

}  // namespace
}  // namespace kova
