"""Run by test_drives.py as root inside a mount namespace of its own: serves
two FUSE file systems of its own and runs the program on them.

On "stall" statfs does not answer until the helper lets it: the daemon has
read the request, so the caller waits in the kernel where no signal reaches
it, as with an sshfs whose server was stopped. Every other call answers.
On "kovalongname" statfs answers at once with blocks kept back for root,
and its file-system name is wider than the summary's column.

Each run must end, its output closed, while the statfs of the stalled mount
is still waiting; only then is it let go. Prints what the test needs as
JSON. Exit status 77: FUSE cannot run here (the reason on standard error).

Also the file system itself: "serve KIND MOUNTPOINT" (Debian's
python3-fusepy)."""

import ctypes
import errno
import json
import os
import stat
import subprocess
import sys
import tempfile
import time

FILES = {"/f.txt": b"hello"}
# statfs of every mount: 1,000 blocks of 4 KiB, 600 free of which a user
# may write 400.
STATFS = dict(f_bsize=4096, f_frsize=4096, f_blocks=1000, f_bfree=600, f_bavail=400,
              f_files=100, f_ffree=50, f_favail=50, f_namemax=255)
# How long a run may take before it counts as one that cannot end: far
# more than the program's 2-second limit, far less than never.
RUN_LIMIT = 30


def import_fusepy():
    try:
        import fusepy
    except ImportError:
        # Debian's package, for an interpreter that is not Debian's own.
        sys.path.append("/usr/lib/python3/dist-packages")
        try:
            import fusepy
        except ImportError:
            return None
    return fusepy


def serve(kind, mountpoint):
    fusepy = import_fusepy()

    class Fs(fusepy.Operations):
        def getattr(self, path, fh=None):
            now = time.time()
            times = dict(st_atime=now, st_mtime=now, st_ctime=now)
            if path == "/":
                return dict(st_mode=stat.S_IFDIR | 0o755, st_nlink=2, st_size=0, **times)
            if path in FILES:
                return dict(st_mode=stat.S_IFREG | 0o644, st_nlink=1, st_size=len(FILES[path]), **times)
            raise fusepy.FuseOSError(errno.ENOENT)

        def readdir(self, path, fh):
            return [".", ".."] + [name[1:] for name in FILES]

        def statfs(self, path):
            if kind == "stall":
                sys.stdin.buffer.read()  # until the helper closes the pipe
            return STATFS

    fusepy.FUSE(Fs(), mountpoint, foreground=True, nothreads=False, fsname="kova" + kind, subtype=kind)


def mounted(points):
    with open("/proc/self/mountinfo", encoding="utf-8", errors="replace") as f:
        seen = {line.split()[4] for line in f if len(line.split()) > 4}
    return all(p in seen for p in points)


def run(kova, args):
    """Runs the program; whether it ended, its output closed, in time."""
    start = time.monotonic()
    proc = subprocess.Popen([kova] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            stdin=subprocess.DEVNULL)
    try:
        out, err = proc.communicate(timeout=RUN_LIMIT)
        ended = True
    except subprocess.TimeoutExpired:
        ended = False
        out = err = b""
    return proc, {"args": args, "ended": ended, "seconds": round(time.monotonic() - start, 2),
                  "status": proc.returncode, "out": out.decode("latin-1"), "err": err.decode("latin-1")}


def main():
    kova = sys.argv[1]
    if not os.path.exists("/dev/fuse"):
        sys.stderr.write("no /dev/fuse\n")
        sys.exit(77)
    if import_fusepy() is None:
        sys.stderr.write("no fusepy module (Debian's python3-fusepy)\n")
        sys.exit(77)
    libc = ctypes.CDLL(None, use_errno=True)
    base = tempfile.mkdtemp(prefix="kova-stall-")
    points = {kind: os.path.join(base, kind) for kind in ("stall", "kovalongname")}
    servers = {}
    cases = []
    stuck = []
    try:
        for kind, point in points.items():
            os.mkdir(point)
            servers[kind] = subprocess.Popen([sys.executable, os.path.abspath(__file__), "serve", kind, point],
                                             stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                             stderr=subprocess.PIPE)
        deadline = time.monotonic() + 30
        while not mounted(points.values()):
            for kind, server in servers.items():
                if server.poll() is not None:
                    sys.stderr.write("FUSE cannot mount here: %s\n" % server.stderr.read().decode("utf-8", "replace"))
                    sys.exit(77)
            if time.monotonic() > deadline:
                sys.stderr.write("the FUSE mounts never appeared\n")
                sys.exit(1)
            time.sleep(0.05)
        for args in (["-i"], ["-1", points["stall"]], ["-d", points["stall"]]):
            proc, case = run(kova, args)
            cases.append(case)
            if not case["ended"]:
                stuck.append((proc, case))
    finally:
        # Let the stalled statfs go: a run that could not end ends now.
        if "stall" in servers:
            servers["stall"].stdin.close()
        for proc, case in stuck:
            try:
                proc.communicate(timeout=RUN_LIMIT)
            except subprocess.TimeoutExpired:
                proc.kill()
            case["status"] = proc.returncode
        for point in points.values():
            libc.umount2(point.encode(), 2)  # MNT_DETACH
        for server in servers.values():
            server.terminate()
            try:
                server.wait(timeout=30)
            except subprocess.TimeoutExpired:
                server.kill()
        for point in points.values():
            if os.path.isdir(point):
                os.rmdir(point)
        os.rmdir(base)
    json.dump({"cases": cases, "points": points, "statfs": STATFS}, sys.stdout)


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "serve":
        serve(sys.argv[2], sys.argv[3])
    else:
        main()
