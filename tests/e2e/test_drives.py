"""The drive summary (-i, -ii) of the real binary, checked against what the
system itself reports for each drive.

Under wine: a prefix of the test's own (a copy of the suite's, with its own
wineserver, so parallel tests keep their drives) gets fake drives of every
kind: an optical drive and a network drive without a medium, a network
drive, a floppy, a RAM disk and a fixed drive with a label.

Natively: this machine's mounts against df; as root, in a mount namespace
of the test's own, a tmpfs with a bind mount of it, a covered tmpfs and a
network mount whose server never answers; FUSE file systems of the test's
own, one whose statfs stalls and one that answers; and no /proc."""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import kova_e2e
from kova_e2e import Kova, is_wine

WINESERVER = "/usr/lib/wine/wineserver"
HELPER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "drive_mounts_helper.py")
STALL_HELPER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stalled_mount_helper.py")

HEAD = [
    "",
    "                               Disk Drive Summary                              ",
    "",
]
TITLES = {
    1: "   file sys      total space          free space     [Cluster Size] UNC path ",
    2: "   file sys      total space          used space     [Cluster Size] UNC path ",
}
TITLE_RULE = "   ========  ==================  ==================  ========================"
TOTALS = re.compile(r"^ {13}(.{18})  (.{18})  Total Physical space$")
# After the drive column: file system, total, second column, then the rest.
VALUES = re.compile(r"^(.{9}) (.{18})  (.{18})  (.*)$")
NO_MEDIA = " " * 9 + "no media present"
LOCAL_REST = re.compile(r"^\[(.{6})\] (.*)$")


def number(text):
    return int(text.strip().replace(",", ""))


def parse(out):
    """The summary's lines as (drive, file system, total, second, rest) and
    the two sums; every line is checked against the fixed columns."""
    text = out.replace(b"\r\n", b"\n").decode("utf-8", "replace")
    # Every line ends with the platform's line end alone, the last one too.
    assert "\r" not in text and text.endswith("\n"), repr(text[-80:])
    lines = text.split("\n")
    assert lines[0].startswith(" KOVA.EXE"), lines[0]
    body = lines[1:]
    form = 1 if body[3] == TITLES[1] else 2
    assert body[:3] == HEAD and body[3] == TITLES[form] and body[4] == TITLE_RULE, body[:5]
    drives = []
    i = 5
    while body[i] != "":
        line = body[i]
        if line[2:3] == " " and len(line) > 3 and line[3] != " ":
            name, values = line[:2].rstrip(), line[3:]
        else:  # a long name on its own line, the values below from column 3
            name, values = line, body[i + 1]
            assert values.startswith("   "), values
            values = values[3:]
            i += 1
        m = VALUES.match(values)
        assert m, values
        fs, total, second, rest = m.groups()
        if rest == NO_MEDIA:
            assert total.strip() == "" and second.strip() == "", values
            drives.append((name, fs.rstrip(), None, None, rest))
        else:
            drives.append((name, fs.rstrip(), number(total), number(second), rest))
        i += 1
    m = TOTALS.match(body[i + 1])
    assert m, body[i + 1]
    return drives, (number(m.group(1)), number(m.group(2)))


def saved_registry(prefix):
    try:
        with open(os.path.join(prefix, "system.reg"), encoding="utf-8", errors="replace") as f:
            return "\\\\Services\\\\MountMgr]" in f.read()
    except OSError:
        return False


def close(a, b, total):
    """Free space moves while other programs write: a small drift is fine."""
    return abs(a - b) <= max(64 << 20, total // 200)


@unittest.skipUnless(is_wine(), "the Windows build under wine")
class WineDrives(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        base = os.environ.get("WINEPREFIX")
        if not base or not os.path.isdir(os.path.join(base, "dosdevices")):
            raise unittest.SkipTest("no wine prefix to copy (scripts/test sets one up)")
        # The server keeps the registry in memory and writes it out 30 s
        # after a change: a prefix made a moment ago is not whole on disk
        # yet (without its services a copy has no drives at all).
        deadline = time.monotonic() + 90
        while not saved_registry(base):
            if time.monotonic() > deadline:
                raise unittest.SkipTest("the wine prefix's registry was never written out")
            time.sleep(1)
        cls.tmp = tempfile.mkdtemp(prefix="kova-drives-wine-")
        cls.prefix = os.path.join(cls.tmp, "prefix")
        # Hard links: quick, and the registry files are written by renaming
        # new ones into place; those are copied to be sure.
        subprocess.run(["cp", "-al", base, cls.prefix], check=True)
        for name in ("system.reg", "user.reg", "userdef.reg", ".update-timestamp"):
            p = os.path.join(cls.prefix, name)
            if os.path.exists(p):
                shutil.copy2(p, p + ".copy")
                os.replace(p + ".copy", p)
        cls.env = {"WINEPREFIX": cls.prefix}
        cls.dirs = {}
        dos = os.path.join(cls.prefix, "dosdevices")
        for entry in os.listdir(dos):
            if re.fullmatch(r"[d-y]:+", entry):
                os.remove(os.path.join(dos, entry))
        for letter in "efgh":
            cls.dirs[letter] = os.path.join(cls.tmp, "drive_" + letter)
            os.makedirs(cls.dirs[letter])
            os.symlink(cls.dirs[letter], os.path.join(dos, letter + ":"))
        with open(os.path.join(cls.dirs["f"], ".windows-label"), "w") as f:
            f.write("KOVATEST\n")
        # No medium: the device cannot be read (reading /proc/self/mem at 0
        # fails), so the volume query fails. The optical drive's root leads
        # nowhere; a network drive needs a root folder to keep its type.
        os.symlink(os.path.join(cls.tmp, "no-medium"), os.path.join(dos, "d:"))
        os.makedirs(os.path.join(cls.tmp, "drive_i"))
        os.symlink(os.path.join(cls.tmp, "drive_i"), os.path.join(dos, "i:"))
        for letter in "di":
            os.symlink("/proc/self/mem", os.path.join(dos, letter + "::"))
        kova_env = Kova().env(cls.env)
        for letter, kind in (("d", "cdrom"), ("e", "network"), ("g", "floppy"), ("h", "ramdisk"),
                             ("i", "network")):
            subprocess.run([kova_e2e.ARGS.wine, "reg", "add", "HKLM\\Software\\Wine\\Drives", "/v", letter + ":",
                            "/d", kind, "/f"], env=kova_env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=120)
        # Drive types take effect when the prefix's server starts again.
        subprocess.run([WINESERVER, "-k"], env=kova_env, stderr=subprocess.DEVNULL)
        subprocess.run([WINESERVER, "-w"], env=kova_env, stderr=subprocess.DEVNULL)
        cls.kova = Kova()

    @classmethod
    def tearDownClass(cls):
        subprocess.run([WINESERVER, "-k"], env=cls.kova.env(cls.env), stderr=subprocess.DEVNULL)
        subprocess.run([WINESERVER, "-w"], env=cls.kova.env(cls.env), stderr=subprocess.DEVNULL)
        cls.kova.cleanup()
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def summary(self, option):
        status, out, err = self.kova.run([option], cwd=self.tmp, env=self.env)
        self.assertEqual(status, 0, err)
        return parse(out)

    def expected(self):
        """What wine reports for each drive: letter, type line, the folder
        whose sizes it shows, the rest of the line."""
        dirs = self.dirs
        return [
            ("c:", "NTFS", os.path.join(self.prefix, "drive_c"), "[  4096] undefined"),
            ("d:", "Unknown", None, NO_MEDIA),
            ("e:", "NTFS", dirs["e"], "e:\\"),  # wine's universal name of a network drive
            ("f:", "NTFS", dirs["f"], "[  4096] KOVATEST"),
            ("g:", "NTFS", dirs["g"], "[  4096] undefined"),
            ("h:", "NTFS", dirs["h"], "[  4096] undefined"),
            ("i:", "remote", None, NO_MEDIA),
            ("z:", "NTFS", "/", "[  4096] undefined"),
        ]

    def check(self, form):
        drives, sums = self.summary("-i" if form == 1 else "-ii")
        expected = self.expected()
        self.assertEqual([d[0] for d in drives], [e[0] for e in expected])
        sum_total = sum_second = 0
        for (name, fs, total, second, rest), (_, e_fs, folder, e_rest) in zip(drives, expected):
            with self.subTest(drive=name):
                self.assertEqual((fs, rest), (e_fs, e_rest))
                if folder is None:
                    continue
                st = os.statvfs(folder)
                self.assertEqual(total, st.f_blocks * st.f_frsize)
                # wine's free space is what df calls available.
                free = st.f_bavail * st.f_frsize
                self.assertTrue(close(second, free if form == 1 else total - free, total), (second, free))
                if name != "e:":
                    sum_total += total
                    sum_second += second
        self.assertEqual(sums, (sum_total, sum_second), "network drives are not summed")

    def test_free_space(self):
        self.check(1)

    def test_used_space(self):
        self.check(2)


def df(targets):
    """df's own figures for the mounts at these points, by point."""
    out = subprocess.run(["df", "-B1", "--output=source,fstype,size,used,avail,target"] + targets,
                         capture_output=True, text=True, timeout=30).stdout
    rows = {}
    for line in out.splitlines()[1:]:
        fields = line.split()
        if len(fields) >= 6:
            rows[" ".join(fields[5:])] = (fields[1], int(fields[2]), int(fields[4]))
    return rows


@unittest.skipIf(is_wine(), "the POSIX build")
class PosixDrives(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.kova = Kova()

    @classmethod
    def tearDownClass(cls):
        cls.kova.cleanup()

    def check_against_df(self, drives, sums, form):
        mounts = [d for d in drives if d[2] is not None]
        self.assertTrue(mounts)
        points = [d[0] for d in mounts]
        self.assertEqual(len(points), len(set(points)))
        rows = df(points)
        for name, fs, total, second, rest in mounts:
            with self.subTest(mount=name):
                self.assertIn(name, rows)
                df_type, size, avail = rows[name]
                # A FUSE mount goes by its subtype.
                self.assertEqual((fs, total), (df_type.removeprefix("fuse."), size))
                # Free is df's available (the blocks kept for root are not
                # free to a user), as the Windows build gives it.
                self.assertTrue(close(second, avail if form == 1 else size - avail, size), (second, avail))
                self.assertRegex(rest, LOCAL_REST, "no network mounts here: a cluster size and a label")
        self.assertEqual(sums, (sum(d[2] for d in mounts), sum(d[3] for d in mounts)))
        # And none is missing: each volume df shows (each device once, as
        # here, though it may pick another of its mount points).
        every = [row for row in df([]).values() if row[1] > 0]
        self.assertEqual(sorted((t.removeprefix("fuse."), size) for t, size, _ in every),
                         sorted((d[1], d[2]) for d in mounts))

    def test_this_machines_mounts_match_df(self):
        for option, form in (("-i", 1), ("-ii", 2)):
            status, out, err = self.kova.run([option], cwd="/")
            self.assertEqual(status, 0, err)
            drives, sums = parse(out)
            self.check_against_df(drives, sums, form)

    def test_mounts_of_the_tests_own(self):
        if os.geteuid() != 0 or shutil.which("unshare") is None:
            self.skipTest("mounting needs root and unshare: the test's own mounts are not checked")
        proc = subprocess.run(["unshare", "-m", "--propagation", "private", sys.executable, HELPER,
                               self.kova.exe], capture_output=True, timeout=60, env=self.kova.env())
        if proc.returncode == 77:
            self.skipTest("no mounts here: " + proc.stderr.decode())
        self.assertEqual(proc.returncode, 0, proc.stderr.decode())
        result = json.loads(proc.stdout)
        drives, _ = parse(result["out"].encode("latin-1"))
        by_name = {d[0]: d for d in drives}
        self.assertEqual(by_name.get(result["tmpfs"]),
                         (result["tmpfs"], "tmpfs", 4 << 20, 3 << 20, "[  4096] undefined"))
        self.assertNotIn(result["bind"], by_name, "a bind mount is the same volume: listed once")
        self.assertEqual(by_name.get(result["outer"]),
                         (result["outer"], "tmpfs", 5 << 20, 5 << 20, "[  4096] undefined"))
        self.assertNotIn(result["inner"], by_name, "covered by a later mount on its parent: left out")
        self.assertEqual(by_name.get(result["dead"]), (result["dead"], "remote", None, None, NO_MEDIA),
                         "a network mount that never answers")

    def test_a_mount_whose_statfs_never_answers(self):
        """Every run that asks about a stalled mount ends, its output closed,
        while the call is still waiting in the kernel."""
        if os.geteuid() != 0 or shutil.which("unshare") is None:
            self.skipTest("mounting FUSE file systems needs root and unshare")
        proc = subprocess.run(["unshare", "-m", "--propagation", "private", sys.executable, STALL_HELPER,
                               self.kova.exe], capture_output=True, timeout=600, env=self.kova.env())
        if proc.returncode == 77:
            self.skipTest("FUSE cannot run here: " + proc.stderr.decode())
        self.assertEqual(proc.returncode, 0, proc.stderr.decode())
        result = json.loads(proc.stdout)
        stall, long_name = result["points"]["stall"], result["points"]["kovalongname"]
        runs = {case["args"][0]: case for case in result["cases"]}
        for option, case in runs.items():
            with self.subTest(option=option):
                self.assertTrue(case["ended"], "%s could not end while statfs waited" % case["args"])
                self.assertEqual(case["status"], 0, case["err"])
        drives, _ = parse(runs["-i"]["out"].encode("latin-1"))
        by_name = {d[0]: d for d in drives}
        self.assertNotIn(stall, by_name, "a local mount that does not answer is left out")
        st = result["statfs"]
        # Free is what a user may write (f_bavail), the FUSE mount goes by
        # its subtype, cut to the column.
        self.assertEqual(by_name.get(long_name), (long_name, "kovalongn", st["f_blocks"] * st["f_frsize"],
                                                  st["f_bavail"] * st["f_frsize"], "[  4096] undefined"))
        # The listing and the tree are whole, their volume figures empty.
        self.assertIn("f.txt", runs["-1"]["out"])
        for option in ("-1", "-d"):
            self.assertIn("Disk capacity = 0 bytes; Free disk space = 0 bytes", runs[option]["out"])

    def test_no_mount_table_is_a_failure(self):
        if os.geteuid() != 0 or shutil.which("unshare") is None:
            self.skipTest("hiding /proc needs root and unshare")
        # An empty file system over /proc, as in a chroot without it.
        proc = subprocess.run(["unshare", "-m", "--propagation", "private", "sh", "-c",
                               'mount -t tmpfs kovanoproc /proc || exit 77; exec "$0" -i', self.kova.exe],
                              capture_output=True, timeout=60, env=self.kova.env())
        if proc.returncode == 77:
            self.skipTest("cannot mount over /proc here: " + proc.stderr.decode())
        self.assertEqual(proc.returncode, 1, proc.stderr)
        # (The sanitizer build adds warnings of its own without /proc.)
        self.assertEqual([line for line in proc.stderr.splitlines() if line.startswith(b"kova")],
                         [b"kova: cannot read the mount table: No such file or directory"], proc.stderr)
        self.assertNotIn(b"Total Physical space", proc.stdout)


if __name__ == "__main__":
    kova_e2e.main()
