/* The parallel floor for a tree report: every directory read once with
 * getdents64 (openat below its parent), one statx per regular file and none
 * for anything else (the entry type says which), the sizes summed; N
 * threads take directories from one shared stack, newest first, so each
 * goes deep on its own part of the tree and takes work from the others'
 * parts only when its own runs out. One line of totals at the end; no
 * per-folder records, no sort, no report.
 *
 *   floor_tree_parallel [threads] [dir]     (threads: default all usable CPUs)
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "floor_dirent.h"

enum { kCluster = 4096, kBuffer = 1 << 16 };

/* The directories waiting to be read, as open descriptors. */
static int* stack;
static size_t depth, cap;
static unsigned busy; /* threads reading a directory now */
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t more = PTHREAD_COND_INITIALIZER;

struct totals {
  uint64_t bytes, disk, files, dirs;
};

static void read_dir(int fd, char* buf, struct totals* t);

/* Open directories wait on the stack while it is short; past that a thread
 * reads the one it found itself (the rest of its buffer goes with a fresh
 * one), so the descriptors held stay far below the process's limit. */
static int push(int fd) {
  pthread_mutex_lock(&lock);
  if (depth >= 256) {
    pthread_mutex_unlock(&lock);
    return 0;
  }
  if (depth == cap) stack = realloc(stack, (cap = cap ? cap * 2 : 1024) * sizeof *stack);
  stack[depth++] = fd;
  pthread_mutex_unlock(&lock);
  pthread_cond_signal(&more);
  return 1;
}

/* The next directory, or -1 once the stack is empty and no thread can add. */
static int pop(void) {
  pthread_mutex_lock(&lock);
  --busy;
  while (depth == 0 && busy > 0) pthread_cond_wait(&more, &lock);
  int fd = -1;
  if (depth > 0) {
    fd = stack[--depth];
    ++busy;
  } else {
    pthread_cond_broadcast(&more);
  }
  pthread_mutex_unlock(&lock);
  return fd;
}

static void read_dir(int fd, char* buf, struct totals* t) {
  for (;;) {
    long n = syscall(SYS_getdents64, fd, buf, kBuffer);
    if (n <= 0) break;
    for (long at = 0; at < n;) {
      struct linux_dirent64* d = (struct linux_dirent64*)(buf + at);
      at += d->d_reclen;
      const char* name = d->d_name;
      if (dot_or_dot_dot(name)) continue;
      if (d->d_type == DT_DIR) {
        ++t->dirs;
        t->disk += kCluster;
        int sub = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub >= 0 && !push(sub)) {
          char* own = malloc(kBuffer);
          read_dir(sub, own, t);
          free(own);
        }
      } else if (d->d_type == DT_REG) {
        struct statx sx;
        ++t->files;
        if (statx(fd, name, AT_SYMLINK_NOFOLLOW, STATX_SIZE, &sx) == 0) {
          t->bytes += sx.stx_size;
          t->disk += (sx.stx_size + kCluster - 1) / kCluster * kCluster;
        }
      } else {
        ++t->files;
      }
    }
  }
  close(fd);
}

static void* worker(void* arg) {
  struct totals* t = arg;
  char* buf = malloc(kBuffer);
  for (int fd; (fd = pop()) >= 0;) read_dir(fd, buf, t);
  free(buf);
  return NULL;
}

int main(int argc, char** argv) {
  cpu_set_t set;
  unsigned threads = sched_getaffinity(0, sizeof set, &set) == 0 ? (unsigned)CPU_COUNT(&set) : 1;
  if (argc > 1) threads = (unsigned)atoi(argv[1]);
  if (threads < 1) threads = 1;
  if (threads > 1024) threads = 1024;
  const char* dir = argc > 2 ? argv[2] : ".";
  int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    perror(dir);
    return 2;
  }
  push(fd);
  busy = threads; /* each worker gives its count back in its first pop */
  struct totals* per = calloc(threads, sizeof *per);
  pthread_t* ids = calloc(threads, sizeof *ids);
  for (unsigned i = 1; i < threads; ++i) {
    if (pthread_create(&ids[i], NULL, worker, &per[i]) != 0) {
      pthread_mutex_lock(&lock);
      --busy;
      pthread_mutex_unlock(&lock);
      ids[i] = 0;
    }
  }
  worker(&per[0]);
  struct totals sum = {0, 0, 0, 0};
  for (unsigned i = 0; i < threads; ++i) {
    if (i > 0 && ids[i]) pthread_join(ids[i], NULL);
    sum.bytes += per[i].bytes;
    sum.disk += per[i].disk;
    sum.files += per[i].files;
    sum.dirs += per[i].dirs;
  }
  printf("%llu files, %llu directories, %llu bytes, %llu bytes of disk space\n", (unsigned long long)sum.files,
         (unsigned long long)sum.dirs, (unsigned long long)sum.bytes, (unsigned long long)sum.disk);
  return 0;
}
