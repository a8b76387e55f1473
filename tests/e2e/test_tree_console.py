"""The tree on a terminal: tmux runs the real binary (or kova.exe under
wine) on a tree large enough to watch it being read. The running count
stands on its own line while the tree is read and is gone when the report
starts on that line; ESC stops the reading, and the report shows what was
read until then."""

import os
import re

import kova_e2e

TOP = 30
BELOW = 1000


class TreeConsole(kova_e2e.TerminalCase):
    tag = "tree"

    @classmethod
    def make_fixture(cls, fx):
        for a in range(TOP):
            for b in range(BELOW):
                os.makedirs(fx.path("t%02d/d%04d" % (a, b)))

    def start(self, args, threads):
        window = self.terminal.start(args, self.fx.root, rows=50, cols=100, env={"KOVA_THREADS": threads})
        self.addCleanup(window.close)
        return window

    @staticmethod
    def progress(s):
        for r, row in enumerate(s.rows):
            m = re.match(r"wait; reading directory (\d+)", row)
            if m:
                return r, int(m.group(1))
        return None

    def test_running_count_then_escape_stops_the_scan(self):
        window = self.start(["-d2", "-p", "-,"], "1")
        # Polled often: the native build reads the tree in well under a second.
        s = None
        for _ in range(6000):
            s = window.screen()
            if self.progress(s) or window.ended():
                break
        place = self.progress(s)
        self.assertIsNotNone(place, "the running count was never seen:\n" + s.text())
        row, count = place
        self.assertGreaterEqual(count, 1)
        window.keys("Escape")
        s = window.finished(timeout=120)
        text = s.text()
        self.assertNotIn("wait;", text)
        self.assertTrue(s.rows[row].startswith("Directory of"), text)
        # The root's row: files and directories of everything read.
        root = next(r for r in s.rows if r.startswith(os.path.basename(self.fx.root)))
        below = int(root.split()[-1].replace(",", ""))
        self.assertGreaterEqual(below, TOP)
        self.assertLess(below, TOP + TOP * BELOW, "stopped before the end:\n" + text)
        # Every first-level directory is still listed.
        self.assertEqual(len([r for r in s.rows if re.match("^[\u251c\u2514]t\\d\\d ", r)]), TOP, text)

    def test_a_finished_scan_clears_its_line_and_counts_everything(self):
        window = self.start(["-d2", "-p", "-,"], "")
        s = window.finished(timeout=120)
        text = s.text()
        self.assertNotIn("wait;", text)
        r, _ = s.locate("Directory of")
        self.assertEqual(r, 1, "on the line the count stood on, below the banner")
        root = next(r for r in s.rows if r.startswith(os.path.basename(self.fx.root)))
        self.assertEqual(int(root.split()[-1].replace(",", "")), TOP + TOP * BELOW, text)
        # A 100-column window moves the dividers of the rows to 57 and 84.
        first = next(r for r in s.rows if r.startswith("\u251ct00"))
        self.assertEqual([i for i, ch in enumerate(first) if ch == "\u2502"], [57, 84], first)


if __name__ == "__main__":
    kova_e2e.main()
