"""A window that changes size while the program waits at the pause prompt:
the next page fills the window the user now has, one line a row, with the
prompt on its last row; nothing counts on a scroll that did not happen."""

import re
import unittest

import kova_e2e
from kova_e2e import is_wine

PROMPT = "Press any key to continue (or ESC to exit)"
LINE = re.compile(r"^ +\d+ a_____ \w{3} \d\d, \d{4} \d\d:\d\d:\d\d (file_\d{3})\.txt *$")


@unittest.skipIf(is_wine(), "wine's console keeps the window size it started with")
class Resize(kova_e2e.TerminalCase):
    tag = "resize"

    @classmethod
    def make_fixture(cls, fx):
        for i in range(400):
            fx.file("file_%03d.txt" % i)

    def resize(self, w, cols, rows):
        self.terminal.tmux("resize-window", "-t", w.name, "-x", str(cols), "-y", str(rows))

    def next_page(self, w, after):
        """Space at the prompt; the screen once the next prompt shows a page
        that goes past file number `after`."""
        w.keys("Space")

        def shown(s):
            names = [m.group(1) for m in map(LINE.match, s.rows) if m]
            return s.find(PROMPT[:10]) and names and names[-1] > after

        return w.wait_for(shown, "the next page")

    def test_the_pages_follow_the_window_when_it_grows_and_shrinks(self):
        w = self.terminal.start(["-1"], self.fx.root, rows=24, cols=80)
        self.addCleanup(w.close)
        s = w.wait_for(lambda s: s.find(PROMPT), "the first pause")
        self.assertEqual(s.find(PROMPT), (23, 0))

        self.resize(w, 80, 30)
        s = self.next_page(w, "file_018")
        self.assertEqual(s.find(PROMPT), (29, 0), s.text())
        names = [LINE.match(row).group(1) for row in s.rows[:29]]  # one line a row, no row missed
        self.assertEqual(names, ["file_%03d" % n for n in range(int(names[0][5:]), int(names[0][5:]) + 29)])

        # Narrower than a line: each takes two rows, and the page is cut
        # so that none of it scrolls away unseen.
        self.resize(w, 40, 12)
        # Redrawn where the terminal has put it, on one row.
        w.wait_for(lambda s: s.find(PROMPT[:39]) and not s.find(PROMPT[:40]), "the prompt fitted to the window")
        following = "file_%03d" % (int(names[-1][5:]) + 1)
        w.keys("Space")
        s = w.wait_for(lambda s: s.find(PROMPT[:39]) == (11, 0) and s.find(following), "a narrow page")
        self.assertNotIn(PROMPT[:40], s.text(), "the prompt fits the window")
        self.assertEqual(len(re.findall(r"file_\d{3}", s.text())), 6, s.text())

if __name__ == "__main__":
    kova_e2e.main()
