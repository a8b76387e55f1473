"""Every run starts from a fresh state: a table of command lines run twice
in one process (each run on a new run-state value) prints, run for run,
what separate processes print."""

import os
import re
import subprocess
import unittest

import kova_e2e
from kova_e2e import Fixture, Kova, is_wine

# Options that leave settings, lists, colours, layout values or the volume
# behind if anything outlived a run.
TABLE = [
    ["-b"],
    ["-1", "-s", "!.bak"],
    ["-2", "-r", "*.c", "*.txt"],
    ["-q"],
    ["-b", "[copy ", "]", "-t"],
    ["-6", "-m", "sub", "."],
    ["-h", "-3"],
    ["-v"],
    ["-?"],
    ["-b", "missing\\nowhere" if is_wine() else "missing/nowhere"],
    [],
]


# Free space moves while other programs write: figures of a billion and
# more (the disk's) are compared as placeholders.
DISK_FIGURE = re.compile(rb"\d{1,3}(,\d{3}){3,}")


def comparable(out):
    return DISK_FIGURE.sub(b"<DISK>", out.replace(b"\r\n", b"\n"))


class FreshState(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.kova = Kova()
        cls.fx = Fixture()
        for name, size in [("a.c", 10), ("b.txt", 2000), ("c.bak", 3), ("Zed.C", 5000000),
                           ("sub/inner.txt", 7), ("readme", 0)]:
            cls.fx.file(name, size=size, mtime=1700000000 + size)
        # A configuration file of the folder's own: no run writes one.
        cls.fx.file("kova.ini", content=b"sort=1\n4:.txt\n!.tmp\n:3\n")
        twice = os.environ["KOVA_TWICE"]
        cls.twice = [kova_e2e.ARGS.wine, twice] if is_wine() else [twice]

    @classmethod
    def tearDownClass(cls):
        cls.kova.cleanup()
        cls.fx.cleanup()

    def test_each_run_in_one_process_matches_a_separate_process(self):
        separate = []
        for args in TABLE:
            status, out, _ = self.kova.run(args, cwd=self.fx.root)
            separate.append((status, comparable(out)))

        table = os.path.join(self.kova.home, "table.txt")
        with open(table, "w", newline="\n") as f:
            for args in TABLE:
                f.write("\t".join(args) + "\n")
        proc = subprocess.run(self.twice + [table], cwd=self.fx.root, env=self.kova.env(),
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              timeout=120)
        self.assertEqual(proc.returncode, 0)
        pieces = proc.stdout.replace(b"\r\n", b"\n").split(b"\n@@END@@ ")
        self.assertEqual(len(pieces), 2 * len(TABLE) + 1)
        runs = []
        out = pieces[0]
        for piece in pieces[1:]:
            status_text, _, rest = piece.partition(b"\n")
            runs.append((int(status_text), comparable(out)))
            out = rest
        for i, args in enumerate(TABLE * 2):
            with self.subTest(args=args, round=i // len(TABLE)):
                self.assertEqual(runs[i], separate[i % len(TABLE)])


if __name__ == "__main__":
    kova_e2e.main()
