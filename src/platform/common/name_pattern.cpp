#include "platform/common/name_pattern.h"

#include <string>
#include <vector>

namespace kova::platform {

namespace {

// The search translates the user's pattern into the DOS forms of the
// file-system matcher before matching.
enum : char {
  kDosStar = '<',  // * before a dot: anything up to the name's last dot
  kDosQm = '>',    // ?: one character, or none before a dot or at the end
  kDosDot = '"',   // . before a wildcard or at the end: a dot, or the end
};

std::string translate(std::string_view p) {
  std::string out(p);
  for (size_t i = 0; i < out.size(); ++i) {
    char next = i + 1 < p.size() ? p[i + 1] : '\0';
    if (p[i] == '?') {
      out[i] = kDosQm;
    } else if (p[i] == '*' && next == '.') {
      out[i] = kDosStar;
    } else if (p[i] == '.' && (next == '?' || next == '*' || next == '\0')) {
      out[i] = kDosDot;
    }
  }
  return out;
}

char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Simulates the matcher as a set of live pattern positions, one name
// character at a time: linear in name length times pattern length, so no
// name can make it slow.
bool match_expr(std::string_view e, std::string_view n, std::vector<char>& cur, std::vector<char>& nxt) {
  const size_t m = e.size();
  const size_t last_dot = n.rfind('.');
  cur.assign(m + 1, 0);
  nxt.assign(m + 1, 0);

  // Positions reachable without consuming a character at name index i.
  auto close = [&](std::vector<char>& s, size_t i) {
    const bool at_end = i == n.size();
    const bool at_dot = !at_end && n[i] == '.';
    for (size_t k = 0; k < m; ++k) {
      if (!s[k]) continue;
      const char c = e[k];
      if (c == '*' || c == kDosStar) s[k + 1] = 1;  // match nothing
      if (c == kDosQm && (at_end || at_dot)) s[k + 1] = 1;
      if (c == kDosDot && at_end) s[k + 1] = 1;
    }
  };

  cur[0] = 1;
  close(cur, 0);
  for (size_t i = 0; i < n.size(); ++i) {
    std::fill(nxt.begin(), nxt.end(), 0);
    const char ch = n[i];
    bool any = false;
    for (size_t k = 0; k < m; ++k) {
      if (!cur[k]) continue;
      const char c = e[k];
      if (c == '*') {
        nxt[k] = 1;
      } else if (c == kDosStar) {
        // May eat anything but the last dot of the name.
        if (i != last_dot) nxt[k] = 1;
      } else if (c == kDosQm) {
        if (ch != '.') nxt[k + 1] = 1;
      } else if (c == kDosDot) {
        if (ch == '.') nxt[k + 1] = 1;
      } else if (fold(c) == fold(ch)) {
        nxt[k + 1] = 1;
      }
    }
    close(nxt, i + 1);
    for (size_t k = 0; k <= m; ++k) any = any || nxt[k];
    if (!any) return false;
    cur.swap(nxt);
  }
  return cur[m] != 0;
}

}  // namespace

bool has_wildcards(std::string_view pattern) { return pattern.find_first_of("*?") != std::string_view::npos; }

bool name_matches(std::string_view pattern, std::string_view name) { return NamePattern(pattern).matches(name); }

NamePattern::NamePattern(std::string_view pattern)
    : all_(pattern == "*" || pattern == "*.*"), expr_(translate(pattern)) {}

bool NamePattern::matches(std::string_view name) { return all_ || match_expr(expr_, name, cur_, nxt_); }

}  // namespace kova::platform
