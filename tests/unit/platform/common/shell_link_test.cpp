// The portable shortcut reader: the files Windows wrote, the forms it may
// write that wine does not, and files that are broken or hostile.
#include "platform/common/shell_link.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace kova::platform {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes fixture(const char* name) {
  std::ifstream in(std::filesystem::path(KOVA_SHORTCUT_DIR) / name, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
void put_utf16(Bytes& b, const std::u16string& s, bool terminate) {
  for (char16_t c : s) put16(b, c);
  if (terminate) put16(b, 0);
}

// A link as Windows writes one for a path outside the ANSI code page: the
// link info with its Unicode local path and suffix, Unicode string data.
Bytes unicode_link(const std::u16string& base, const std::u16string& suffix, const std::u16string& args) {
  Bytes b;
  put32(b, 0x4C);
  for (uint8_t c : {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}) {
    b.push_back(c);
  }
  put32(b, 0x2 | 0x20 | 0x80);  // link info, arguments, Unicode
  b.resize(0x4C, 0);
  Bytes info;
  const uint32_t header = 0x24;
  const uint32_t volume = header;              // a minimal volume id: its size and three fields
  const uint32_t base_ansi = volume + 0x11;    // "?" and NUL
  const uint32_t suffix_ansi = base_ansi + 2;  // NUL
  const uint32_t base_w = suffix_ansi + 1;
  const uint32_t suffix_w = base_w + static_cast<uint32_t>(2 * (base.size() + 1));
  const uint32_t size = suffix_w + static_cast<uint32_t>(2 * (suffix.size() + 1));
  for (uint32_t v : {size, header, 1u, volume, base_ansi, 0u, suffix_ansi, base_w, suffix_w}) put32(info, v);
  put32(info, 0x11);
  put32(info, 3);
  put32(info, 0);
  put32(info, 0x10);
  info.push_back(0);
  info.insert(info.end(), {'?', 0, 0});
  put_utf16(info, base, true);
  put_utf16(info, suffix, true);
  b.insert(b.end(), info.begin(), info.end());
  put16(b, static_cast<uint32_t>(args.size()));
  put_utf16(b, args, false);
  put32(b, 0);  // no extra data
  return b;
}

TEST(ShellLink, FixturesGiveTheirPathsAndArguments) {
  const auto explore = parse_shell_link(fixture("explore.lnk"));
  ASSERT_TRUE(explore.has_value());
  EXPECT_EQ(explore->path, "C:\\windows\\explorer.exe");
  EXPECT_EQ(explore->arguments, "/e,\"Z:\\tmp\"");
  const auto unicode = parse_shell_link(fixture("unicode.lnk"));
  ASSERT_TRUE(unicode.has_value());
  EXPECT_EQ(unicode->arguments, "-x \"\xC3\xBC\"");
}

TEST(ShellLink, UnicodeLinkInfoWinsOverItsAnsiForm) {
  const auto t = parse_shell_link(unicode_link(u"C:\\\u65E5\u672C\\", u"file.txt", u"/e,\"D:\\\U0001F600\""));
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->path, "C:\\\xE6\x97\xA5\xE6\x9C\xAC\\file.txt");
  EXPECT_EQ(t->arguments, "/e,\"D:\\\xF0\x9F\x98\x80\"");
}

TEST(ShellLink, TextsAreCutToTheShellsBuffersOnACharacterBoundary) {
  const auto t =
      parse_shell_link(unicode_link(u"C:\\x" + std::u16string(200, u'\u00E9'), u"", std::u16string(300, u'a')));
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->path.size(), 258u) << "4 + 2 x 127 bytes: the next character does not fit";
  EXPECT_EQ(t->arguments, std::string(259, 'a'));
}

TEST(ShellLink, EveryTruncationAndBrokenOffsetReadsAsNoLink) {
  const Bytes whole = unicode_link(u"C:\\dir\\", u"f.txt", u"-x");
  ASSERT_TRUE(parse_shell_link(whole).has_value());
  // Without the trailing extra-data terminator it still reads; any shorter
  // cut loses a string.
  for (size_t n = 0; n + 4 < whole.size(); ++n) {
    EXPECT_FALSE(parse_shell_link(Bytes(whole.begin(), whole.begin() + static_cast<long>(n))).has_value()) << n;
  }
  struct Patch {
    size_t at;
    uint8_t value;
  };
  const Patch patches[] = {
      {0x00, 0x4D},                // header size
      {0x04, 0x02},                // class id
      {0x4C, 0xFF}, {0x4D, 0x7F},  // link info size beyond the file
      {0x4C, 0x10},                // link info smaller than its header
      {0x50, 0x20},                // header size neither 0x1C nor 0x24 or more
      {0x58, 0xF0},                // volume id offset outside the block
      {0x5C, 0x08},                // local path offset inside the header
      {0x68, 0xFF},                // Unicode path offset outside the block
  };
  for (const Patch& patch : patches) {
    Bytes b = whole;
    b[patch.at] = patch.value;
    EXPECT_FALSE(parse_shell_link(b).has_value()) << std::hex << patch.at;
  }
  Bytes unterminated = whole;
  const size_t info_end = 0x4C + whole[0x4C];
  for (size_t i = info_end - 14; i < info_end; ++i) unterminated[i] = 'x';  // the suffix loses its NUL
  EXPECT_FALSE(parse_shell_link(unterminated).has_value());
}

TEST(ShellLink, TheItemListMustAddUp) {
  Bytes b = fixture("target.lnk");
  ASSERT_TRUE(parse_shell_link(b).has_value());
  Bytes longer_item = b;
  longer_item[0x4E] = static_cast<uint8_t>(longer_item[0x4E] + 1);  // the first item runs past its list
  EXPECT_FALSE(parse_shell_link(longer_item).has_value());
}

TEST(ShellLink, OnlyTheFirst64KiBCountAndRandomBytesAreNoLink) {
  Bytes big = fixture("target.lnk");
  ASSERT_FALSE(big.empty());
  big.resize(kShellLinkReadLimit + 4096, 0xAB);
  EXPECT_TRUE(parse_shell_link(big).has_value()) << "what follows the strings is never read";
  // Arguments that end past the limit, in a file long enough to hold them.
  Bytes past = unicode_link(u"C:\\", u"", u"");
  past.resize(past.size() - 6);  // the empty arguments and the extra-data terminator go
  put16(past, 0xFFFF);
  past.resize(kShellLinkReadLimit + 200000, 'a');
  EXPECT_FALSE(parse_shell_link(past).has_value());

  const Bytes valid = unicode_link(u"C:\\", u"", u"-x");
  std::mt19937 rng(11);
  for (int i = 0; i < 2000; ++i) {
    Bytes noise(static_cast<size_t>(rng() % 600));
    for (uint8_t& c : noise) c = static_cast<uint8_t>(rng());
    // Half of them behind a valid header and link flags, so the structures
    // after it are reached.
    if (noise.size() >= 0x18 && i % 2 == 0) std::copy(valid.begin(), valid.begin() + 0x18, noise.begin());
    parse_shell_link(noise);  // no crash, no read outside; the sanitizer build watches
  }
}

}  // namespace
}  // namespace kova::platform
