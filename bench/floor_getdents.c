/* The floor for listing a folder: the getdents64 system call straight into
 * a large buffer, each name written out with a line feed, no sort, no
 * status calls. Nothing that lists names can do less work. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "floor_dirent.h"

static char in[1 << 20];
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

int main(int argc, char** argv) {
  const char* dir = argc > 1 ? argv[1] : ".";
  int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    perror(dir);
    return 2;
  }
  for (;;) {
    long n = syscall(SYS_getdents64, fd, in, sizeof in);
    if (n <= 0) break;
    for (long at = 0; at < n;) {
      struct linux_dirent64* d = (struct linux_dirent64*)(in + at);
      at += d->d_reclen;
      if (dot_or_dot_dot(d->d_name)) continue;
      size_t len = strlen(d->d_name);
      if (used + len + 1 > sizeof out) flush_out();
      memcpy(out + used, d->d_name, len);
      used += len;
      out[used++] = '\n';
    }
  }
  flush_out();
  close(fd);
  return 0;
}
