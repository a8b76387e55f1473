/* The floor for a long listing that reads the status of the entries from
 * several threads: the names read first (serial), then one statx per entry
 * issued by N threads over interleaved slices, then the sort by name and
 * one line each written through a large buffer, as floor_stat_sort does.
 *
 *   floor_stat_parallel [threads] [dir]     (threads: default 1)
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

struct entry {
  char* name;
  uint64_t size;
  time_t mtime;
  int is_dir;
};

static struct entry* list;
static size_t count;
static int dir_fd;
static unsigned threads = 1;

static char out[1 << 20];
static size_t used;

static void flush_out(void) {
  size_t done = 0;
  while (done < used) {
    ssize_t n = write(STDOUT_FILENO, out + done, used - done);
    if (n <= 0) break;
    done += (size_t)n;
  }
  used = 0;
}

static int by_name(const void* a, const void* b) {
  return strcmp(((const struct entry*)a)->name, ((const struct entry*)b)->name);
}

/* Each thread takes blocks of 256 entries in turn: no two threads write
 * the same cache lines for long. */
static void* stat_slice(void* arg) {
  const size_t t = (size_t)arg;
  for (size_t start = t * 256; start < count; start += (size_t)threads * 256) {
    const size_t end = start + 256 < count ? start + 256 : count;
    for (size_t i = start; i < end; ++i) {
      struct statx sx;
      if (statx(dir_fd, list[i].name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &sx) != 0) continue;
      list[i].size = sx.stx_size;
      list[i].mtime = (time_t)sx.stx_mtime.tv_sec;
      list[i].is_dir = S_ISDIR(sx.stx_mode);
    }
  }
  return NULL;
}

int main(int argc, char** argv) {
  if (argc > 1) threads = (unsigned)atoi(argv[1]);
  if (threads == 0) threads = 1;
  const char* path = argc > 2 ? argv[2] : ".";
  DIR* dir = opendir(path);
  if (dir == NULL) {
    perror(path);
    return 2;
  }
  dir_fd = dirfd(dir);
  size_t cap = 4096;
  list = malloc(cap * sizeof *list);
  struct dirent* d;
  while ((d = readdir(dir)) != NULL) {
    if (d->d_name[0] == '.' && (d->d_name[1] == 0 || (d->d_name[1] == '.' && d->d_name[2] == 0))) continue;
    if (count == cap) {
      cap *= 2;
      list = realloc(list, cap * sizeof *list);
    }
    memset(&list[count], 0, sizeof list[count]);
    list[count].name = strdup(d->d_name);
    ++count;
  }
  pthread_t* ids = malloc(threads * sizeof *ids);
  for (unsigned t = 1; t < threads; ++t) pthread_create(&ids[t], NULL, stat_slice, (void*)(size_t)t);
  stat_slice((void*)0);
  for (unsigned t = 1; t < threads; ++t) pthread_join(ids[t], NULL);
  qsort(list, count, sizeof *list, by_name);
  for (size_t i = 0; i < count; ++i) {
    if (used > sizeof out - 4096) flush_out();
    struct tm tm;
    localtime_r(&list[i].mtime, &tm);
    const size_t len = strlen(list[i].name);
    used += (size_t)snprintf(out + used, sizeof out - used, "%14llu %04d-%02d-%02d %02d:%02d:%02d ",
                             (unsigned long long)list[i].size, tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                             tm.tm_hour, tm.tm_min, tm.tm_sec);
    if (len + 2 > sizeof out - used) flush_out();
    if (len + 2 <= sizeof out - used) {
      memcpy(out + used, list[i].name, len);
      used += len;
    }
    out[used++] = '\n';
  }
  flush_out();
  closedir(dir);
  return 0;
}
