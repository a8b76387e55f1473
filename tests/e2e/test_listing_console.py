"""Listings on a terminal: tmux runs the real binary at 80 and 132 columns
and the screen is read back with its colours. The cells per line follow
the window's width, and names, sizes, unit letters, directories and the
frame carry the colours of the default settings."""

import os
import re
import shutil
import subprocess
import time
import unittest

import kova_e2e
from kova_e2e import Fixture, Kova, is_wine

# Default colours (attribute bytes) and the SGR codes a terminal shows for
# their foreground: 30-37, or 90-97 with the intensity bit.
COLORSIZE = 5
COLORDIR = 9
COLORFRAME = 8
COLORSHR = 24


def fg_code(attr):
    ansi = [0, 4, 2, 6, 1, 5, 3, 7][attr & 7]
    return (90 if attr & 8 else 30) + ansi


def bg_code(attr):
    ansi = [0, 4, 2, 6, 1, 5, 3, 7][(attr >> 4) & 7]
    return (100 if attr & 0x80 else 40) + ansi


class Screen:
    """A captured pane: the text of each row and the SGR state of each
    character."""

    def __init__(self, captured):
        self.rows = []
        self.styles = []
        for line in captured.split("\n"):
            text, styles = "", []
            fg, bg = 39, 49
            for part in re.split(r"(\x1b\[[0-9;]*m)", line):
                if part.startswith("\x1b["):
                    codes = [int(c) if c else 0 for c in part[2:-1].split(";")]
                    for c in codes:
                        if c == 0:
                            fg, bg = 39, 49
                        elif 30 <= c <= 39 or 90 <= c <= 97:
                            fg = c
                        elif 40 <= c <= 49 or 100 <= c <= 107:
                            bg = c
                    continue
                text += part
                styles += [(fg, bg)] * len(part)
            self.rows.append(text)
            self.styles.append(styles)

    def find(self, needle):
        for r, text in enumerate(self.rows):
            c = text.find(needle)
            if c >= 0:
                return r, c
        raise AssertionError("%r not on the screen:\n%s" % (needle, "\n".join(self.rows)))

    def style(self, needle, offset=0):
        r, c = self.find(needle)
        return self.styles[r][c + offset]


@unittest.skipUnless(shutil.which("tmux"), "tmux is not installed")
class ConsoleListing(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.kova = Kova()
        fx = cls.fx = Fixture()
        for name, size in (("alpha.txt", 1234), ("big.iso", 2000000), ("gamma.exe", 10), ("notes.md", 5),
                           ("zeta.bat", 7), ("locked.txt", 3)):
            fx.file(name, size=size, mtime=1772600767)
        os.chmod(fx.path("locked.txt"), 0o444)
        fx.file("x\x1b[5mz.txt", size=1, mtime=1772600767)  # a name that tries to steer the terminal
        fx.dir("subdir", mtime=1772600767)
        cls.socket = "kova-e2e-%d" % os.getpid()

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["tmux", "-L", cls.socket, "kill-server"], stderr=subprocess.DEVNULL)
        cls.fx.cleanup()
        cls.kova.cleanup()

    def screen(self, width, args):
        name = "w%d" % width
        env = self.kova.env()
        command = " ".join("'%s'" % a for a in self.kova.command(args))
        # The program starts on a cleared screen and the pane stays open.
        shell = "cd '%s' && %s 2>/dev/null; sleep 60" % (self.fx.root, command)
        subprocess.run(["tmux", "-L", self.socket, "new-session", "-d", "-x", str(width), "-y", "40", "-s", name,
                        "-e", "TZ=UTC", "-e", "HOME=" + env["HOME"], "-e", "XDG_CONFIG_HOME=" + env["XDG_CONFIG_HOME"],
                        shell], check=True, env=env)
        try:
            deadline = time.time() + 60
            while True:
                captured = subprocess.run(["tmux", "-L", self.socket, "capture-pane", "-p", "-e", "-t", name],
                                          check=True, capture_output=True).stdout.decode("utf-8", "replace")
                if "Disk capacity" in captured or time.time() > deadline:
                    return Screen(captured)
                time.sleep(0.2)
        finally:
            subprocess.run(["tmux", "-L", self.socket, "kill-session", "-t", name])

    def check_width(self, width):
        s = self.screen(width, ["-w"])
        # The widest name is 10: four-column cells of 18 columns at least.
        cells = width // 18
        cell = width // cells - 1
        r, _ = s.find("Directory of")
        rule = s.rows[r + 1]
        self.assertEqual(len(rule.rstrip()), width - 1, rule)
        marks = [i for i, ch in enumerate(rule) if ch == "\u2564"]
        self.assertEqual(marks, [k * (cell + 1) - 1 for k in range(1, cells)])
        first = s.rows[r + 2]
        self.assertEqual(first.count("\u2502"), cells - 1, first)
        self.assertEqual(s.style("\u2502")[0], fg_code(COLORFRAME))
        self.assertEqual(s.style("[DIR] subdir", 6)[0], fg_code(COLORDIR))
        self.assertEqual(s.style(" 2000K big.iso", 1)[0], fg_code(COLORSIZE))
        self.assertEqual(s.style(" 2000K big.iso", 5)[0], fg_code(COLORSIZE ^ 8), "the unit letter")
        # Read-only with showSHRfiles on: attribute bits OR colorSHR.
        self.assertEqual(s.style("locked.txt"), (fg_code(1 | COLORSHR), bg_code(1 | COLORSHR)))
        self.assertNotEqual(s.style("alpha.txt")[0], fg_code(1 | COLORSHR))
        # The escape byte reaches the screen as '?' in the name's own colour
        # (wine draws background 0 as 40 or 49, both black).
        self.assertEqual(s.style("x?[5mz.txt")[0], s.style("alpha.txt")[0])
        self.assertIn(s.style("x?[5mz.txt")[1], (40, 49))
        bottom = [row for row in s.rows if "\u2567" in row]
        self.assertEqual(len(bottom), 1)
        self.assertEqual([i for i, ch in enumerate(bottom[0]) if ch == "\u2567"], marks)

    def test_80_columns(self):
        self.check_width(80)

    def test_132_columns(self):
        self.check_width(132)


if __name__ == "__main__":
    kova_e2e.main()
