// The POSIX backend's reading of the records getdents64 leaves in its
// buffer, on buffers laid out by hand: a record that does not hold
// together stops the reading there and is never used.
#ifndef _WIN32
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/posix/dirent_records.h"

namespace kova::platform::posix {
namespace {

// Records as the system lays them out: each padded to 8 bytes.
class Records {
 public:
  // A record of the given length (0: the length the name needs).
  Records& add(const std::string& name, unsigned char type, size_t reclen = 0, bool nul = true) {
    const size_t need = (kDirentNameAt + name.size() + 1 + 7) / 8 * 8;
    const size_t len = reclen != 0 ? reclen : need;
    const size_t at = bytes_.size();
    bytes_.append(len > need ? len : need, '\0');
    set_reclen(at, len);
    bytes_[at + kDirentTypeAt] = static_cast<char>(type);
    std::memcpy(&bytes_[at + kDirentNameAt], name.data(), name.size());
    if (!nul) std::memset(&bytes_[at + kDirentNameAt + name.size()], 'x', need - kDirentNameAt - name.size());
    return *this;
  }
  // Writes another length into the record at byte at.
  void set_reclen(size_t at, size_t len) {
    const auto rl = static_cast<uint16_t>(len);
    std::memcpy(&bytes_[at + kDirentReclenAt], &rl, sizeof rl);
  }
  const char* data() const { return bytes_.data(); }
  size_t size() const { return bytes_.size(); }

 private:
  std::string bytes_;
};

// Every entry up to the end or to a record that does not hold together.
std::vector<std::string> take_all(const Records& r, size_t filled, Taken& last) {
  std::vector<std::string> names;
  size_t at = 0;
  DirentRecord e;
  while ((last = take_dirent(r.data(), filled, at, e)) == Taken::kEntry) names.emplace_back(e.name, e.len);
  return names;
}

TEST(PosixDirentRecords, NamesOfAnyBytesComeWholeWithTheirTypes) {
  const std::string longest(255, 'L');
  Records r;
  r.add(".", 4).add("ctl\x01\x1b[31m", 8).add("bad\xff\xfe", 8).add(longest, 4).add("", 8);
  Taken last;
  const auto names = take_all(r, r.size(), last);
  EXPECT_EQ(last, Taken::kEnd);
  EXPECT_EQ(names, (std::vector<std::string>{".", "ctl\x01\x1b[31m", "bad\xff\xfe", longest, ""}));
  size_t at = 0;
  DirentRecord e;
  ASSERT_EQ(take_dirent(r.data(), r.size(), at, e), Taken::kEntry);
  EXPECT_EQ(e.type, 4);
  EXPECT_EQ(at, 24u);
}

TEST(PosixDirentRecords, ARecordThatDoesNotHoldTogetherIsNeverUsed) {
  struct Case {
    const char* what;
    Records records;
    size_t cut;  // bytes read short of the records' end
  };
  std::vector<Case> cases;
  Records past;
  past.add("a", 8).add("b", 8);
  past.set_reclen(24, 32);
  cases.push_back({"a length past the bytes read", past, 0});
  cases.push_back({"a length short of any name", Records().add("a", 8).add("b", 8, kDirentNameAt), 0});
  cases.push_back({"a name without its end", Records().add("a", 8).add("bbbbb", 8, 0, false), 0});
  cases.push_back({"a header cut short", Records().add("a", 8).add("b", 8), 14});
  cases.push_back({"a record cut short", Records().add("a", 8).add("b", 8), 1});
  // A record of length 0 would hold the reader in one place for ever.
  Records zero;
  zero.add("a", 8).add("b", 8);
  zero.set_reclen(24, 0);
  cases.push_back({"a length of 0", zero, 0});
  for (const Case& c : cases) {
    Taken last;
    const auto names = take_all(c.records, c.records.size() - c.cut, last);
    EXPECT_EQ(last, Taken::kBroken) << c.what;
    EXPECT_EQ(names, std::vector<std::string>{"a"}) << c.what;
  }
}

}  // namespace
}  // namespace kova::platform::posix
#endif
