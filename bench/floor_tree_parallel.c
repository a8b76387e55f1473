/* The parallel floor for a tree report: every directory read once with
 * getdents64 (openat below its parent), one statx per regular file and none
 * for anything else (the entry type says which), the sizes summed; N
 * threads take work from one shared stack, newest first, so each goes deep
 * on its own part of the tree and takes work from the others' parts only
 * when its own runs out. One line of totals at the end; no per-folder
 * records, no sort, no report.
 *
 * Where the file system records no entry types (DT_UNKNOWN: many FUSE file
 * systems), a status call is the only way to tell a folder: those names go
 * on the stack in batches of kBatch, so that the calls of one large folder
 * are spread over every thread, and the folders found among them are read
 * as any other. Where every call is a round trip (a network file system),
 * "spread" sends the regular files' calls the same way.
 *
 *   floor_tree_parallel [threads] [dir] [spread]     (threads: default all usable CPUs)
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

enum { kCluster = 4096, kBuffer = 1 << 16, kBatch = 16, kStackLimit = 256 };

/* An open directory that batches of its names still point at (made only
 * for a folder that has such names). */
struct folder {
  int fd;
  int refs;
};

/* A directory to read (fd), or names of a folder whose type the
 * directory read did not give, count of them one after another. */
struct work {
  int fd;
  struct folder* dir;
  char* names;
  int count;
};

static struct work* stack;
static size_t depth, cap;
static unsigned busy; /* threads at work now */
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t more = PTHREAD_COND_INITIALIZER;
static int spread; /* regular files too go in batches */

struct totals {
  uint64_t bytes, disk, files, dirs;
};

static void run(struct work w, char* buf, struct totals* t);

static struct folder* new_folder(int fd) {
  struct folder* f = malloc(sizeof *f);
  f->fd = fd;
  f->refs = 1;
  return f;
}

static void release(struct folder* f) {
  if (__atomic_sub_fetch(&f->refs, 1, __ATOMIC_ACQ_REL) == 0) {
    close(f->fd);
    free(f);
  }
}

/* Work waits on the stack while it is short; past that the thread that
 * found it does it itself (with a fresh buffer), so the descriptors held
 * stay far below the process's limit. */
static int push(struct work w) {
  pthread_mutex_lock(&lock);
  if (depth >= kStackLimit) {
    pthread_mutex_unlock(&lock);
    return 0;
  }
  if (depth == cap) stack = realloc(stack, (cap = cap ? cap * 2 : 1024) * sizeof *stack);
  stack[depth++] = w;
  pthread_mutex_unlock(&lock);
  pthread_cond_signal(&more);
  return 1;
}

static void push_or_run(struct work w, struct totals* t) {
  if (push(w)) return;
  char* own = malloc(kBuffer);
  run(w, own, t);
  free(own);
}

/* The next piece of work; 0 once the stack is empty and no thread can add. */
static int pop(struct work* w) {
  pthread_mutex_lock(&lock);
  --busy;
  while (depth == 0 && busy > 0) pthread_cond_wait(&more, &lock);
  int got = 0;
  if (depth > 0) {
    *w = stack[--depth];
    ++busy;
    got = 1;
  } else {
    pthread_cond_broadcast(&more);
  }
  pthread_mutex_unlock(&lock);
  return got;
}

static void enter(int parent, const char* name, struct totals* t) {
  ++t->dirs;
  t->disk += kCluster;
  int sub = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (sub >= 0) push_or_run((struct work){sub, NULL, NULL, 0}, t);
}

static void add_file(uint64_t size, struct totals* t) {
  ++t->files;
  t->bytes += size;
  t->disk += (size + kCluster - 1) / kCluster * kCluster;
}

/* The status of names whose type is unknown: a folder is entered. */
static void type_batch(int fd, const char* names, int count, struct totals* t) {
  for (int i = 0; i < count; ++i) {
    struct statx sx;
    if (statx(fd, names, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_SIZE, &sx) != 0) {
      ++t->files;
    } else if (S_ISDIR(sx.stx_mode)) {
      enter(fd, names, t);
    } else {
      add_file(S_ISREG(sx.stx_mode) ? sx.stx_size : 0, t);
    }
    names += strlen(names) + 1;
  }
}

static void read_dir(int fd, char* buf, struct totals* t) {
  struct folder* f = NULL;
  char* batch = NULL;
  size_t used = 0;
  int count = 0;
  for (;;) {
    long n = syscall(SYS_getdents64, fd, buf, kBuffer);
    if (n <= 0) break;
    for (long at = 0; at < n;) {
      struct linux_dirent64* d = (struct linux_dirent64*)(buf + at);
      at += d->d_reclen;
      const char* name = d->d_name;
      if (dot_or_dot_dot(name)) continue;
      if (d->d_type == DT_DIR) {
        enter(fd, name, t);
      } else if (d->d_type == DT_REG && !spread) {
        struct statx sx;
        if (statx(fd, name, AT_SYMLINK_NOFOLLOW, STATX_SIZE, &sx) == 0) {
          add_file(sx.stx_size, t);
        } else {
          ++t->files;
        }
      } else if (d->d_type == DT_UNKNOWN || d->d_type == DT_REG) {
        const size_t len = strlen(name) + 1;
        if (batch == NULL) batch = malloc(kBatch * 256);
        memcpy(batch + used, name, len);
        used += len;
        if (++count == kBatch) {
          if (f == NULL) f = new_folder(fd);
          __atomic_add_fetch(&f->refs, 1, __ATOMIC_RELAXED);
          push_or_run((struct work){-1, f, batch, count}, t);
          batch = NULL;
          used = 0;
          count = 0;
        }
      } else {
        ++t->files;
      }
    }
  }
  if (count > 0) type_batch(fd, batch, count, t); /* the last few: no hand-off */
  free(batch);
  if (f != NULL) {
    release(f);
  } else {
    close(fd);
  }
}

static void run(struct work w, char* buf, struct totals* t) {
  if (w.names == NULL) {
    read_dir(w.fd, buf, t);
    return;
  }
  type_batch(w.dir->fd, w.names, w.count, t);
  free(w.names);
  release(w.dir);
}

static void* worker(void* arg) {
  struct totals* t = arg;
  char* buf = malloc(kBuffer);
  for (struct work w; pop(&w);) run(w, buf, t);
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
  spread = argc > 3 && strcmp(argv[3], "spread") == 0;
  int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    perror(dir);
    return 2;
  }
  push((struct work){fd, NULL, NULL, 0});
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
