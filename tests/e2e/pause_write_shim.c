/* Loaded with LD_PRELOAD by the end-to-end tests: the first write to a file
   under KOVA_PAUSE_DIR writes the process id to KOVA_PAUSE_MARK and then
   waits KOVA_PAUSE_SECONDS before it is made, so that a test can end the
   process while a file is half written. Every other write goes through. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

typedef ssize_t (*write_fn)(int, const void*, size_t);

static int paused;

static void announce(write_fn real, const char* mark) {
  char text[32];
  const int n = snprintf(text, sizeof text, "%ld\n", (long)getpid());
  char temp[4096];
  snprintf(temp, sizeof temp, "%s.part", mark);
  const int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  real(fd, text, (size_t)n);
  close(fd);
  rename(temp, mark); /* the mark appears whole */
}

ssize_t write(int fd, const void* buf, size_t count) {
  static write_fn real;
  if (real == NULL) real = (write_fn)dlsym(RTLD_NEXT, "write");
  const char* dir = getenv("KOVA_PAUSE_DIR");
  const char* mark = getenv("KOVA_PAUSE_MARK");
  if (!paused && dir != NULL && mark != NULL) {
    char link[64];
    char target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t len = readlink(link, target, sizeof target - 1);
    const size_t dir_len = strlen(dir);
    if (len > (ssize_t)dir_len && strncmp(target, dir, dir_len) == 0 && target[dir_len] == '/') {
      paused = 1;
      announce(real, mark);
      const char* seconds = getenv("KOVA_PAUSE_SECONDS");
      sleep(seconds != NULL ? (unsigned)atoi(seconds) : 30);
    }
  }
  return real(fd, buf, count);
}
