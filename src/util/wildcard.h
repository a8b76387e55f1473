// The program's own short-text matcher (exclusions, colour rules,
// configuration keys, duplicate filespecs): either side may hold * and ?.
#pragma once

namespace kova {

// 1 on a match, 0 otherwise. A '*' on either side ends the walk with a
// match; '?' matches one character; letters compare without case. No
// backtracking.
int wildcard_match(const char* a, const char* b);

}  // namespace kova
