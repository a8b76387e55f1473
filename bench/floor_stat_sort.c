/* The floor for a long listing: every entry of a folder read with its
 * status, the entries sorted by name, one line each (size, local date and
 * time, name) written through a large buffer. A listing that shows sizes
 * and dates cannot do much less. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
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

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : ".";
  DIR* dir = opendir(path);
  if (dir == NULL) {
    perror(path);
    return 2;
  }
  const int fd = dirfd(dir);
  size_t count = 0, cap = 4096;
  struct entry* list = malloc(cap * sizeof *list);
  struct dirent* d;
  while ((d = readdir(dir)) != NULL) {
    if (d->d_name[0] == '.' && (d->d_name[1] == 0 || (d->d_name[1] == '.' && d->d_name[2] == 0))) continue;
    struct stat st;
    if (fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (count == cap) {
      cap *= 2;
      list = realloc(list, cap * sizeof *list);
    }
    list[count].name = strdup(d->d_name);
    list[count].size = (uint64_t)st.st_size;
    list[count].mtime = st.st_mtime;
    list[count].is_dir = S_ISDIR(st.st_mode);
    ++count;
  }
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
