/* The true floor for a long listing: only the system calls the job needs.
 * The names by getdents64 into one growing buffer, then one statx per name
 * issued by N threads over interleaved blocks; no sort, no output, no
 * formatting. A lister that shows the status of every entry cannot do
 * less work than this.
 *
 *   floor_names_statx [threads] [dir]     (threads: default all usable CPUs)
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <pthread.h>
#include <stddef.h>
#include <sched.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "floor_dirent.h"

static char* names;       /* every record getdents64 gave, back to back */
static size_t names_used;
static uint32_t* offsets; /* where each name starts in names */
static size_t count;
static int dir_fd;
static unsigned threads;
static uint64_t sums[1024]; /* per thread, so the calls are not optimised away */

static void* stat_blocks(void* arg) {
  const size_t t = (size_t)arg;
  uint64_t sum = 0;
  for (size_t start = t * 256; start < count; start += (size_t)threads * 256) {
    const size_t end = start + 256 < count ? start + 256 : count;
    for (size_t i = start; i < end; ++i) {
      struct statx sx;
      if (statx(dir_fd, names + offsets[i], AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &sx) == 0) sum += sx.stx_size;
    }
  }
  sums[t] = sum;
  return NULL;
}

int main(int argc, char** argv) {
  cpu_set_t set;
  threads = sched_getaffinity(0, sizeof set, &set) == 0 ? (unsigned)CPU_COUNT(&set) : 1;
  if (argc > 1) threads = (unsigned)atoi(argv[1]);
  if (threads < 1) threads = 1;
  if (threads > 1024) threads = 1024;
  const char* dir = argc > 2 ? argv[2] : ".";
  dir_fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) {
    perror(dir);
    return 2;
  }
  size_t cap = 1 << 20, offsets_cap = 1 << 14;
  names = malloc(cap);
  offsets = malloc(offsets_cap * sizeof *offsets);
  for (;;) {
    if (cap - names_used < (1 << 16)) names = realloc(names, cap *= 2);
    long n = syscall(SYS_getdents64, dir_fd, names + names_used, cap - names_used);
    if (n <= 0) break;
    for (long at = 0; at < n;) {
      struct linux_dirent64* d = (struct linux_dirent64*)(names + names_used + at);
      const size_t name_at = names_used + (size_t)at + offsetof(struct linux_dirent64, d_name);
      at += d->d_reclen;
      if (dot_or_dot_dot(d->d_name)) continue;
      if (count == offsets_cap) offsets = realloc(offsets, (offsets_cap *= 2) * sizeof *offsets);
      offsets[count++] = (uint32_t)name_at;
    }
    names_used += (size_t)n;
  }
  pthread_t ids[1024];
  unsigned started = 0;
  for (unsigned t = 1; t < threads; ++t) {
    if (pthread_create(&ids[started], NULL, stat_blocks, (void*)(size_t)t) == 0) ++started;
  }
  stat_blocks((void*)0);
  for (unsigned t = 0; t < started; ++t) pthread_join(ids[t], NULL);
  uint64_t total = 0;
  for (unsigned t = 0; t < threads; ++t) total += sums[t];
  close(dir_fd);
  return total == UINT64_MAX ? 1 : 0;
}
