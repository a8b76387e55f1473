"""Text that wraps on a terminal stays on the screen: a grouped name too
long for its row, a one-column line wider than the window, and text after
a write that filled its row exactly. tmux runs the real binary and the
screen is read back."""

import os
import shutil
import subprocess
import time
import unicodedata
import unittest

import kova_e2e
from kova_e2e import Fixture, Kova

LONG = "b" + "M" * 80 + "END.c"


@unittest.skipUnless(shutil.which("tmux"), "tmux is not installed")
class ConsoleWraps(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.kova = Kova()
        cls.socket = "kova-wrap-%d" % os.getpid()
        cls.count = 0

    @classmethod
    def tearDownClass(cls):
        cls.kova.cleanup()

    def setUp(self):
        self.fx = Fixture()

    def tearDown(self):
        self.fx.cleanup()

    def screen(self, width, args, rows=40):
        # A server of its own for each screen: a server whose last session
        # ends is still going away when the next one would start.
        ConsoleWraps.count += 1
        socket = "%s-%d" % (self.socket, ConsoleWraps.count)
        name = "w%d" % width
        env = self.kova.env()
        command = " ".join("'%s'" % a for a in self.kova.command(args))
        shell = "cd '%s' && %s 2>/dev/null; sleep 60" % (self.fx.root, command)
        subprocess.run(["tmux", "-L", socket, "new-session", "-d", "-x", str(width), "-y", str(rows), "-s", name,
                        "-e", "TZ=UTC", "-e", "HOME=" + env["HOME"], "-e", "XDG_CONFIG_HOME=" + env["XDG_CONFIG_HOME"],
                        shell], check=True, env=env)
        try:
            deadline = time.time() + 15
            while True:
                captured = subprocess.run(["tmux", "-L", socket, "capture-pane", "-p", "-t", name],
                                          check=True, capture_output=True).stdout.decode("utf-8", "replace")
                done = "bytes\n" in captured.replace(" \n", "\n") and "Disk capacity" in captured
                if done or time.time() > deadline:
                    return captured.split("\n")
                time.sleep(0.2)
        finally:
            subprocess.run(["tmux", "-L", socket, "kill-server"], stderr=subprocess.DEVNULL)

    def test_a_grouped_name_too_long_for_its_row_keeps_its_tail(self):
        for n in ("a.c", LONG, "c.c", "z.h"):
            self.fx.file(n, size=1)
        rows = self.screen(80, ["-q"])
        # Grouped by extension, the names show without it; the wrapped name
        # runs on into the next row and the next name follows on its own.
        at = next(i for i, r in enumerate(rows) if "MMMM" in r)
        self.assertEqual((rows[at] + rows[at + 1]).strip(), LONG[:-2] + ",", "\n".join(rows))
        self.assertEqual(rows[at + 2].strip(), "c", "\n".join(rows))

    def test_a_one_column_line_wider_than_the_window_keeps_its_tail(self):
        name = "n" * 33 + "TAIL"  # a one-column line of 81 columns or more at 80
        self.fx.file(name, size=1, mtime=1772600767)
        self.fx.file("zz.txt", size=2, mtime=1772600767)
        rows = self.screen(80, ["-1"])
        at = next(i for i, r in enumerate(rows) if "nnnn" in r)
        self.assertEqual((rows[at] + rows[at + 1]).rstrip()[-len(name):], name, "\n".join(rows))
        self.assertIn("zz.txt", rows[at + 2], "the next line follows the wrapped tail")

    def test_text_after_a_write_that_fills_the_row_goes_on_the_next_row(self):
        self.fx.file("a.txt", size=1)
        for width in range(54, 62):  # one of them ends a row exactly after a number
            with self.subTest(width=width):
                rows = self.screen(width, ["-1"])
                at = next(i for i, r in enumerate(rows) if r.startswith("Disk capacity"))
                tail = "".join(r.ljust(width) for r in rows[at:at + 3]).rstrip()
                self.assertTrue(tail.endswith(" bytes"), "\n".join(rows[at:at + 3]))


    def test_wide_names_keep_the_frames_in_line(self):
        for name in ("\u65e5\u672c\u8a9e.txt", "cafe\u0301.c", "plain.txt", "other.h", "more.doc", "\uff21\uff22.md"):
            self.fx.file(name, size=1)

        def columns(text):
            # As a terminal shows it: wide two, combining marks none.
            return sum(0 if unicodedata.combining(ch) else 2 if unicodedata.east_asian_width(ch) in "WF" else 1
                       for ch in text)

        rows = self.screen(80, ["-4"])
        bars = set()
        for row in rows:
            if "\u2502" in row and any(n in row for n in ("plain", "other", "more", "\u65e5", "cafe")):
                bars.add(tuple(columns(row[:i]) for i, ch in enumerate(row) if ch == "\u2502"))
        self.assertEqual(len(bars), 1, "\n".join(rows))


if __name__ == "__main__":
    kova_e2e.main()
