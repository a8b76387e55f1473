"""Run by test_drives.py as root inside a mount namespace of its own: mounts
a tmpfs (with a blank in its mount point and 1 MiB used), a bind mount of
it, a tmpfs covered by a later one on its parent folder, and a network
mount (FUSE, subtype sshfs) whose server never answers, runs the summary
and prints what it needs as JSON. Exit status 77: the
mounts cannot be made here."""

import ctypes
import json
import os
import subprocess
import sys
import tempfile

libc = ctypes.CDLL(None, use_errno=True)


def mount(source, target, fstype, options, flags=0):
    if libc.mount(source.encode(), target.encode(), fstype.encode(), flags, options.encode()) != 0:
        sys.stderr.write("mount %s: %s\n" % (target, os.strerror(ctypes.get_errno())))
        sys.exit(77)


def main():
    kova = sys.argv[1]
    base = tempfile.mkdtemp(prefix="kova-mounts-")
    ram = os.path.join(base, "kova ram")
    bind = os.path.join(base, "bind")
    dead = os.path.join(base, "dead")
    for d in (ram, bind, dead):
        os.makedirs(d)
    mount("kovaram", ram, "tmpfs", "size=4m")
    with open(os.path.join(ram, "used"), "wb") as f:
        f.write(b"x" * (1 << 20))
    mount(ram, bind, "", "", flags=4096)  # MS_BIND
    outer = os.path.join(base, "cover")
    inner = os.path.join(outer, "y")
    os.makedirs(inner)
    mount("kovainner", inner, "tmpfs", "size=3m")
    mount("kovaouter", outer, "tmpfs", "size=5m")
    os.mkdir(inner)  # now a folder of the outer one
    if not os.path.exists("/dev/fuse"):
        sys.stderr.write("no /dev/fuse\n")
        sys.exit(77)
    fuse = os.open("/dev/fuse", os.O_RDWR)
    # Nothing ever reads this descriptor: every request to the mount waits.
    mount("kova@deadhost:/export", dead, "fuse",
          "fd=%d,rootmode=40000,user_id=0,group_id=0,subtype=sshfs" % fuse)
    try:
        proc = subprocess.run([kova, "-i"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
    finally:
        os.close(fuse)  # the connection ends: the mount fails at once from here on
        for d in (dead, outer, inner, bind, ram):
            libc.umount2(d.encode(), 2)  # MNT_DETACH
        for d in (dead, inner, outer, bind, ram):
            os.rmdir(d)
        os.rmdir(base)
    if proc.returncode != 0:
        sys.stderr.write(proc.stderr.decode("utf-8", "replace"))
        sys.exit(1)
    json.dump({"out": proc.stdout.decode("latin-1"), "tmpfs": ram, "bind": bind, "dead": dead,
               "outer": outer, "inner": inner}, sys.stdout)


if __name__ == "__main__":
    main()
