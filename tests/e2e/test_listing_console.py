"""Listings on a terminal: tmux runs the real binary at 80 and 132 columns
and the screen is read back with its colours. The cells per line follow
the window's width, and names, sizes, unit letters, directories and the
frame carry the colours of the default settings."""

import os
import shutil
import unittest

import kova_e2e
from kova_e2e import Fixture, Kova, Terminal, bg_code, fg_code

# Default colours (attribute bytes); kova_e2e's fg_code and bg_code give the
# SGR codes a terminal shows for them.
COLORSIZE = 5
COLORDIR = 9
COLORFRAME = 8
COLORSHR = 24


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
        cls.terminal = Terminal(cls.kova, "listing")

    @classmethod
    def tearDownClass(cls):
        cls.terminal.close()
        cls.fx.cleanup()
        cls.kova.cleanup()

    def screen(self, width, args):
        """The screen once the listing (from a cleared screen) has ended."""
        window = self.terminal.start(args, self.fx.root, rows=40, cols=width)
        try:
            return window.finished()
        finally:
            window.close()

    def check_width(self, width):
        s = self.screen(width, ["-w"])
        # The widest name is 10: four-column cells of 18 columns at least.
        cells = width // 18
        cell = width // cells - 1
        r, _ = s.locate("Directory of")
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
