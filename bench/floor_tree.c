/* The floor for a tree report: every directory read once with getdents64
 * (openat below its parent), one statx per regular file for its size and
 * none for anything else (the entry type says which), the sizes summed and
 * rounded to 4096-byte clusters, one line of totals at the end. Nothing
 * that reports the sizes of a tree can do less work. Where the file system
 * records no entry types, each name has the status call that tells a
 * folder. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "floor_dirent.h"

enum { kCluster = 4096, kBuffer = 1 << 16 };

static uint64_t bytes, disk, files, dirs;

static void walk(int fd) {
  char* buf = malloc(kBuffer);
  if (buf == NULL) return;
  /* Subdirectories are entered after the directory is read through, so
   * one buffer per level is enough. */
  size_t cap = 64, n_sub = 0;
  char** subs = malloc(cap * sizeof *subs);
  for (;;) {
    long n = syscall(SYS_getdents64, fd, buf, kBuffer);
    if (n <= 0) break;
    for (long at = 0; at < n;) {
      struct linux_dirent64* d = (struct linux_dirent64*)(buf + at);
      at += d->d_reclen;
      const char* name = d->d_name;
      if (dot_or_dot_dot(name)) continue;
      if (d->d_type == DT_DIR) {
        if (n_sub == cap) subs = realloc(subs, (cap *= 2) * sizeof *subs);
        subs[n_sub++] = strdup(name);
      } else if (d->d_type == DT_REG) {
        struct statx sx;
        ++files;
        if (statx(fd, name, AT_SYMLINK_NOFOLLOW, STATX_SIZE, &sx) == 0) {
          bytes += sx.stx_size;
          disk += (sx.stx_size + kCluster - 1) / kCluster * kCluster;
        }
      } else if (d->d_type == DT_UNKNOWN) {
        /* The file system records no types: only a status call tells a
         * folder. */
        struct statx sx;
        if (statx(fd, name, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_SIZE, &sx) != 0) {
          ++files;
        } else if (S_ISDIR(sx.stx_mode)) {
          if (n_sub == cap) subs = realloc(subs, (cap *= 2) * sizeof *subs);
          subs[n_sub++] = strdup(name);
        } else {
          ++files;
          const uint64_t size = S_ISREG(sx.stx_mode) ? sx.stx_size : 0;
          bytes += size;
          disk += (size + kCluster - 1) / kCluster * kCluster;
        }
      } else {
        ++files;
      }
    }
  }
  free(buf);
  for (size_t i = 0; i < n_sub; ++i) {
    ++dirs;
    disk += kCluster;
    int sub = openat(fd, subs[i], O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub >= 0) {
      walk(sub);
      close(sub);
    }
    free(subs[i]);
  }
  free(subs);
}

int main(int argc, char** argv) {
  const char* dir = argc > 1 ? argv[1] : ".";
  int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    perror(dir);
    return 2;
  }
  walk(fd);
  close(fd);
  printf("%llu files, %llu directories, %llu bytes, %llu bytes of disk space\n", (unsigned long long)files,
         (unsigned long long)dirs, (unsigned long long)bytes, (unsigned long long)disk);
  return 0;
}
