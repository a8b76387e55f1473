/* What the getdents64 floors share: the record the system call fills, and
 * the test for the two entries every folder has. */
#ifndef KOVA_BENCH_FLOOR_DIRENT_H
#define KOVA_BENCH_FLOOR_DIRENT_H

#include <stdint.h>

struct linux_dirent64 {
  uint64_t d_ino;
  int64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[];
};

static inline int dot_or_dot_dot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

#endif
