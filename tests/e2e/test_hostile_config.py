"""Configuration files that are not what they seem: devices, pipes, endless
or oversized files, files cut short, links that lead elsewhere, and files in
a folder someone else could write. Nothing of this may hang the program,
lose the built-in settings or change a listing behind the user's back."""

import errno
import os
import resource
import shutil
import signal
import subprocess
import sys
import threading
import time
import unittest

import kova_e2e
from kova_e2e import Fixture, Kova, is_wine

NAMES = "big.txt\nmid.txt\nsmall.txt\n"
PAUSE_SHIM = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pause_write_shim.c")

# Points kova.ini in a folder at one file and then the other, for ever.
SWAPPER = """
import os, sys
folder, good, evil = sys.argv[1:]
while True:
    for target in (good, evil):
        os.symlink(target, os.path.join(folder, "next"))
        os.rename(os.path.join(folder, "next"), os.path.join(folder, "kova.ini"))
"""


class HostileConfig(unittest.TestCase):
    def setUp(self):
        self.kova = Kova()
        self.fx = Fixture()
        self.fx.file("big.txt", size=300)
        self.fx.file("mid.txt", size=200)
        self.fx.file("small.txt", size=100)

    def tearDown(self):
        self.kova.cleanup()
        self.fx.cleanup()

    def config_path(self):
        if is_wine():
            return os.path.join(os.path.dirname(self.kova.exe), "kova.ini")
        return os.path.join(self.kova.config_home, "kova", "kova.ini")

    def run_kova(self, args, env=None, timeout=20):
        status, out, err = self.kova.run(args, cwd=self.fx.root, env=env, timeout=timeout)
        return status, out.replace(b"\r\n", b"\n").decode("latin-1"), err

    def place(self, where):
        if where == "here":
            return self.fx.path("kova.ini")
        os.makedirs(os.path.dirname(self.config_path()), exist_ok=True)
        return self.config_path()

    def test_a_device_or_a_pipe_named_kova_ini_is_not_read(self):
        for where in ("here", "user"):
            for kind in ("fifo", "zero"):
                with self.subTest(where=where, kind=kind):
                    path = self.place(where)
                    if kind == "fifo":
                        os.mkfifo(path)
                    else:
                        os.symlink("/dev/zero", path)
                    try:
                        status, out, _ = self.run_kova(["-b", "!kova.ini"])
                    except subprocess.TimeoutExpired:
                        self.fail("the program hangs on a %s kova.ini" % kind)
                    finally:
                        os.unlink(path)
                        if os.path.exists(self.config_path()):
                            os.unlink(self.config_path())  # the default file written meanwhile
                    self.assertEqual(status, 0)
                    self.assertTrue(out.endswith(NAMES), out)

    def test_only_the_first_mebibyte_of_a_file_is_read(self):
        with open(self.fx.path("kova.ini"), "wb") as f:
            f.write(b"sort=2\n" + b";" * (1 << 20) + b"\nreverse=1\n")
        status, out, _ = self.run_kova(["-b", "!kova.ini"])
        self.assertEqual(status, 0)
        self.assertEqual(out, "small.txt\nmid.txt\nbig.txt\n")  # by size, not reversed

    def test_ctrl_z_ends_the_file_on_both_builds(self):
        with open(self.fx.path("kova.ini"), "wb") as f:
            f.write(b"sort=2\r\n\x1a\r\nreverse=1\r\n")
        status, out, _ = self.run_kova(["-b", "!kova.ini"])
        self.assertEqual(status, 0)
        self.assertEqual(out, "small.txt\nmid.txt\nbig.txt\n")


    def config_folder_entries(self):
        return sorted(os.listdir(os.path.dirname(self.config_path())))

    @unittest.skipIf(is_wine(), "a file size limit binds the wineserver wine starts, which then crashes")
    def test_a_default_file_cut_short_is_never_left_behind(self):
        def small_files_only():
            # As `ulimit -f 1` in a shell: a write past 1024 bytes raises
            # SIGXFSZ, whose default action ends the process.
            signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
            resource.setrlimit(resource.RLIMIT_FSIZE, (1024, 1024))

        proc = subprocess.run(self.kova.command(["-b"]), cwd=self.fx.root, env=self.kova.env(),
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=60, preexec_fn=small_files_only)
        out = proc.stderr.replace(b"\r\n", b"\n").decode("latin-1").split("\n")
        self.assertEqual(proc.returncode, 0)
        self.assertTrue(out[0].startswith("path [") and out[0].endswith("kova.ini]"), out)
        self.assertTrue(out[1].startswith("FindFirst: ") and len(out[1]) > len("FindFirst: "), out)
        self.assertFalse(os.path.lexists(self.config_path()))
        self.assertNotIn("kova.ini", " ".join(self.config_folder_entries()))  # no temporary file either
        # The next run, with room, writes the whole file.
        status, _, _ = self.run_kova(["-b"])
        self.assertEqual(status, 0)
        with open(self.config_path(), "rb") as f:
            self.assertTrue(f.read().rstrip().endswith(b":6"))

    def start_paused_first_run(self, seconds):
        """Starts a first run whose write of the default file waits
        `seconds` before it is made; returns the process and the id of the
        process that waits (under wine, the Windows process itself)."""
        compiler = shutil.which("cc") or shutil.which("gcc")
        if compiler is None:
            self.skipTest("no C compiler for the write shim")
        shim = os.path.join(self.kova.home, "pause_write_shim.so")
        subprocess.run([compiler, "-shared", "-fPIC", "-O1", "-o", shim, PAUSE_SHIM, "-ldl"], check=True)
        folder = os.path.dirname(self.config_path())
        os.makedirs(folder, exist_ok=True)
        mark = os.path.join(self.kova.home, "paused")
        env = {"LD_PRELOAD": shim, "KOVA_PAUSE_DIR": os.path.realpath(folder), "KOVA_PAUSE_MARK": mark,
               "KOVA_PAUSE_SECONDS": str(seconds), "ASAN_OPTIONS": "detect_leaks=0:verify_asan_link_order=0"}
        proc = subprocess.Popen(self.kova.command(["-b"]), cwd=self.fx.root, env=self.kova.env(env),
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(proc.wait)
        self.addCleanup(lambda: proc.poll() is not None or proc.kill())
        deadline = time.monotonic() + 60
        while not os.path.exists(mark) and time.monotonic() < deadline and proc.poll() is None:
            time.sleep(0.01)
        self.assertTrue(os.path.exists(mark), "the first run never wrote its default file")
        with open(mark, encoding="ascii") as f:
            return proc, int(f.read())

    def temporary_files(self):
        return [e for e in self.config_folder_entries() if ".new-" in e]

    @unittest.skipIf(is_wine(), "wine ends a Windows process on SIGTERM as it likes")
    def test_a_signal_while_the_default_file_is_made_leaves_no_temporary_file(self):
        proc, pid = self.start_paused_first_run(1)
        os.kill(pid, signal.SIGTERM)
        proc.wait(timeout=30)
        self.assertEqual(self.temporary_files(), [])
        # The signal waited for the file to be whole.
        with open(self.config_path(), "rb") as f:
            self.assertTrue(f.read().rstrip().endswith(b":6"))

    def test_a_run_killed_while_the_default_file_is_made_leaves_no_file_behind(self):
        proc, pid = self.start_paused_first_run(30)
        os.kill(pid, signal.SIGKILL)
        proc.wait(timeout=30)
        # Under wine the server lets the dead process's files go a moment later.
        deadline = time.monotonic() + 10
        while self.temporary_files() and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(self.temporary_files(), [])
        self.assertFalse(os.path.lexists(self.config_path()), "a half-written file took the name")
        status, _, _ = self.run_kova(["-b"])
        self.assertEqual(status, 0)
        with open(self.config_path(), "rb") as f:
            self.assertTrue(f.read().rstrip().endswith(b":6"))

    def test_a_dangling_link_named_kova_ini_is_never_written_through(self):
        target = os.path.join(self.kova.home, "elsewhere.ini")
        os.makedirs(os.path.dirname(self.config_path()), exist_ok=True)
        os.symlink(target, self.config_path())
        status, out, err = self.run_kova(["-b"])
        self.assertEqual(status, 0)
        self.assertFalse(os.path.exists(target))
        self.assertTrue(os.path.islink(self.config_path()))
        self.assertEqual([e for e in self.config_folder_entries() if ".new-" in e], [])
        self.assertTrue(err.startswith("path ["), err)
        if not is_wine():
            # The cause is the name being taken, not a missing file.
            self.assertIn("\nFindFirst: %s" % os.strerror(errno.EEXIST), err)
        self.assertEqual(out, NAMES)


    @unittest.skipIf(is_wine(), "the Windows build reads the listed folder's file as before")
    def test_a_file_others_could_write_is_not_read_from_the_listed_folder(self):
        evil = b"show_all=0\n!*.txt\n"
        trace = os.path.join(self.kova.home, "trace.log")
        for how in ("group-writable", "world-writable", "foreign owner"):
            with self.subTest(how=how):
                path = self.fx.path("kova.ini")
                with open(path, "wb") as f:
                    f.write(evil)
                if how == "group-writable":
                    os.chmod(path, 0o664)
                elif how == "world-writable":
                    os.chmod(path, 0o646)
                else:
                    os.chmod(path, 0o644)
                    if os.geteuid() != 0:
                        self.skipTest("only root can give a file away")
                    os.chown(path, 65534, 65534)
                status, out, _ = self.run_kova(["-b", "!kova.ini"], env={"KOVA_TRACE": trace})
                self.assertEqual(status, 0)
                self.assertEqual(out, NAMES, "the listed folder's file decided what is shown")
                with open(trace, "rb") as f:
                    self.assertIn(b"kova.ini not read: ", f.read())
                os.unlink(trace)
        # The user's own file, writable by nobody else, is read.
        os.chown(path, os.geteuid(), os.getegid())
        os.chmod(path, 0o644)
        status, out, _ = self.run_kova(["-b", "!kova.ini"])
        self.assertEqual(out, "")

    @unittest.skipIf(is_wine(), "the Windows build reads the listed folder's file as before")
    def test_a_file_swapped_in_after_the_check_is_not_read(self):
        # The name flips between a link to the user's own file and one to a
        # file anyone may write, as fast as it can, while the program runs
        # again and again: the settings read must never be the second's.
        for folder in ("w", "good", "evil"):
            os.makedirs(self.fx.path(folder))
        with open(self.fx.path("good/kova.ini"), "wb") as f:
            f.write(b"sort=2\n")
        with open(self.fx.path("evil/kova.ini"), "wb") as f:
            f.write(b"sort=2\n!*.txt\n")
        os.chmod(self.fx.path("evil/kova.ini"), 0o666)
        swapper = subprocess.Popen(
            [sys.executable, "-c", SWAPPER, self.fx.path("w"), self.fx.path("good/kova.ini"),
             self.fx.path("evil/kova.ini")])
        taken = 0
        try:
            for _ in range(300):
                proc = subprocess.run(self.kova.command(["-b", "..", "!kova.ini"]), cwd=self.fx.path("w"),
                                      env=self.kova.env(), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                      stderr=subprocess.DEVNULL, timeout=20)
                if b".txt" not in proc.stdout:
                    taken += 1
        finally:
            swapper.kill()
            swapper.wait()
        self.assertEqual(taken, 0, "the file anyone may write was read in %d of 300 runs" % taken)

    def test_a_pipe_behind_kova_ini_or_a_shortcut_is_never_opened(self):
        # A writer's open of a FIFO returns only once something opens it
        # for reading, however briefly: a tracer-free witness of an open,
        # which also sees the opens the wine server makes for the program.
        os.makedirs(self.fx.path("w"))
        opened = []
        waiters = []
        for name in ("kova.ini", "x.lnk"):
            fifo = self.fx.path("w/" + name)
            os.mkfifo(fifo)

            def wait_for_a_reader(path=fifo, name=name):
                os.close(os.open(path, os.O_WRONLY))
                opened.append(name)

            waiter = threading.Thread(target=wait_for_a_reader, daemon=True)
            waiter.start()
            waiters.append((fifo, waiter))
        status, out, _ = self.kova.run(["-p", "-1"], cwd=self.fx.path("w"))
        for _, waiter in waiters:
            waiter.join(timeout=0.5)  # a writer let through finishes at once
        seen = list(opened)
        for fifo, waiter in waiters:
            if waiter.is_alive():
                os.close(os.open(fifo, os.O_RDONLY | os.O_NONBLOCK))  # let it go
                waiter.join(timeout=10)
        self.assertEqual(seen, [])
        self.assertEqual(status, 0)
        self.assertIn(b"x.lnk", out)

    @unittest.skipIf(is_wine(), "strace sees the native build's own calls")
    def test_a_device_behind_kova_ini_or_a_shortcut_is_never_opened(self):
        if shutil.which("strace") is None:
            self.skipTest("strace is not installed")
        os.makedirs(self.fx.path("w"))
        for name in ("kova.ini", "x.lnk"):
            os.symlink("/dev/zero", self.fx.path("w/" + name))
        os.makedirs(os.path.dirname(self.config_path()), exist_ok=True)
        os.symlink("/dev/zero", self.config_path())
        log = self.fx.path("strace.log")
        proc = subprocess.run(["strace", "-f", "-qq", "-o", log, "-e", "trace=open,openat,openat2"]
                              + self.kova.command(["-p", "-1"]), cwd=self.fx.path("w"),
                              # The leak checker of a sanitized build cannot run under a tracer.
                              env=self.kova.env({"ASAN_OPTIONS": "detect_leaks=0"}),
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60)
        with open(log, "r", encoding="utf-8", errors="replace") as f:
            calls = f.read().splitlines()
        if not any("openat" in c or "open(" in c for c in calls):
            self.skipTest("strace cannot trace here: %s" % calls[:2])
        opened = [c for c in calls if ("kova.ini" in c or "x.lnk" in c) and "= -1" not in c]
        self.assertEqual(opened, [])
        self.assertEqual(proc.returncode, 0)
        self.assertIn(b"x.lnk", proc.stdout)


if __name__ == "__main__":
    kova_e2e.main()
