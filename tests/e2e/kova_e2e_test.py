"""The shared screen reader on what tmux really captures: colours carry
from one segment and one row to the next until a code changes them, as on
the terminal, and colours outside the console's sixteen are told apart."""

import shutil
import sys
import tempfile
import time
import types
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from kova_e2e import OTHER_COLOUR, PLAIN, Terminal  # noqa: E402

PRINTED = (r"\033[31mred\nstill\033[44m bg\033[0m plain\n"
           r"\033[38;5;100mx\033[1;92;101my\033[39mz\033[m.")


@unittest.skipUnless(shutil.which("tmux"), "tmux is not installed")
class ScreenReader(unittest.TestCase):
    def test_colours_carry_across_segments_and_rows(self):
        home = tempfile.mkdtemp(prefix="kova-screen-")
        self.addCleanup(shutil.rmtree, home, ignore_errors=True)
        terminal = Terminal(types.SimpleNamespace(home=home), "reader")
        self.addCleanup(terminal.close)
        terminal.new_window("p", 5, 40, "printf '%s'; exec sleep 60" % PRINTED)
        deadline = time.time() + 30
        while not (s := terminal.screen("p")).find(".") and time.time() < deadline:
            time.sleep(0.05)
        self.assertEqual(s.rows[:3], ["red", "still bg plain", "xyz."])
        expected = [
            (0, 0, (31, 49)),
            (1, 0, (31, 49)),  # no code at the row's start: still red
            (1, 6, (31, 44)),
            (1, 9, PLAIN),
            (2, 0, (OTHER_COLOUR, 49)),
            (2, 1, (92, 101)),  # bold changes no colour
            (2, 2, (39, 101)),
            (2, 3, PLAIN),
        ]
        for row, col, style in expected:
            self.assertEqual(s.style_at(row, col), style, "row %d column %d" % (row, col))


if __name__ == "__main__":
    unittest.main(verbosity=2)
