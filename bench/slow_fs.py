#!/usr/bin/python3
"""A passthrough file system that waits a fixed time on every lookup,
status and directory read, as a network file system's round trip does:
multithreaded, with no attribute or entry cache, so every call reaches it.

    slow_fs.py [--no-types] SOURCE MOUNTPOINT [DELAY_MS]     (DELAY_MS: default 1)

Its directory reads give each entry's type, as NFS and SMB do; with
--no-types they give names alone, so every type costs a status call.

Needs /dev/fuse and the right to mount (root, in a private mount namespace:
unshare -m --propagation private). Runs in the foreground until unmounted."""
import os
import sys
import time

from fusepy import FUSE, FuseOSError, Operations


class Slow(Operations):
    def __init__(self, root, delay, types):
        self.root = root
        self.delay = delay
        self.types = types

    def _path(self, path):
        return os.path.join(self.root, path.lstrip("/"))

    def _wait(self):
        time.sleep(self.delay)

    def getattr(self, path, fh=None):
        self._wait()
        try:
            st = os.lstat(self._path(path))
        except OSError as e:
            raise FuseOSError(e.errno)
        keys = ("st_mode", "st_nlink", "st_uid", "st_gid", "st_size", "st_atime", "st_mtime", "st_ctime")
        return {k: getattr(st, k) for k in keys}

    def readdir(self, path, fh):
        self._wait()
        try:
            if not self.types:
                return [".", ".."] + os.listdir(self._path(path))
            # The type alone: the kernel takes the entry's type from the mode.
            with os.scandir(self._path(path)) as it:
                entries = [(e.name, {"st_mode": e.stat(follow_symlinks=False).st_mode & 0o170000}, 0) for e in it]
        except OSError as e:
            raise FuseOSError(e.errno)
        return [(".", {"st_mode": 0o040000}, 0), ("..", {"st_mode": 0o040000}, 0)] + entries

    def readlink(self, path):
        self._wait()
        return os.readlink(self._path(path))

    def statfs(self, path):
        st = os.statvfs(self._path(path))
        keys = ("f_bavail", "f_bfree", "f_blocks", "f_bsize", "f_favail", "f_ffree", "f_files", "f_flag",
                "f_frsize", "f_namemax")
        return {k: getattr(st, k) for k in keys}

    def open(self, path, flags):
        self._wait()
        try:
            return os.open(self._path(path), flags)
        except OSError as e:
            raise FuseOSError(e.errno)

    def read(self, path, size, offset, fh):
        os.lseek(fh, offset, os.SEEK_SET)
        return os.read(fh, size)

    def release(self, path, fh):
        os.close(fh)


if __name__ == "__main__":
    args = sys.argv[1:]
    types = "--no-types" not in args
    args = [a for a in args if a != "--no-types"]
    if len(args) < 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    delay = float(args[2]) / 1000 if len(args) > 2 else 0.001
    FUSE(Slow(os.path.abspath(args[0]), delay, types), args[1], foreground=True, nothreads=False,
         attr_timeout=0, entry_timeout=0, negative_timeout=0)
