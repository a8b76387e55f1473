"""The pause prompt on a terminal as a shell user meets it: whatever the
terminal sends for one action (a paste, a mouse click) moves on one page,
and ESC leaves a clean row for the shell's own prompt."""

import time
import unittest

import kova_e2e
from kova_e2e import END, is_wine

PROMPT = "Press any key to continue (or ESC to exit)"
# Bytes a terminal sends: a bracketed paste of "text", and a mouse click in
# the oldest report form (ESC [ M and three bytes).
PASTE = "1b 5b 32 30 30 7e 74 65 78 74 1b 5b 32 30 31 7e".split()
MOUSE = "1b 5b 4d 20 21 21".split()


class Prompt(kova_e2e.TerminalCase):
    tag = "prompt"

    @classmethod
    def make_fixture(cls, fx):
        for i in range(120):
            fx.file("file_%03d.txt" % i, size=i)

    def start(self, args, rows=10, cols=80):
        window = self.terminal.start(args, self.fx.root, rows=rows, cols=cols)
        self.addCleanup(window.close)
        return window

    def screen_after(self, *send, changes=True):
        """The screen, once it has settled, after the keys (tmux send-keys
        arguments) at the first pause; changes: they move on."""
        w = self.start(["-1"])
        first = w.wait_for(lambda s: s.find(PROMPT), "the first pause").text()
        if send:
            w.keys(*send)
        if changes and send:
            w.wait_for(lambda s: s.text() != first, "the keys to act", timeout=5)
        time.sleep(0.5)  # more pages would have gone by now
        return w.screen().text()

    @unittest.skipIf(is_wine(), "wine's console turns the bytes into keys of its own")
    def test_a_paste_is_one_key_and_a_mouse_report_none(self):
        first_page = self.screen_after()
        one_key = self.screen_after("Space")
        self.assertIn("file_012.txt\n" + PROMPT, one_key)
        self.assertEqual(self.screen_after("-H", *PASTE), one_key)
        self.assertEqual(self.screen_after("-H", *MOUSE, changes=False), first_page)

    @unittest.skipIf(is_wine(), "the command shell starts its own line; wine's console is no shell")
    def test_escape_leaves_a_clean_row_for_the_shell(self):
        w = self.start(["-1"])
        w.wait_for(lambda s: s.find(PROMPT), "the pause")
        w.keys("Escape")
        s = w.finished()
        self.assertEqual(w.status(), 0)
        self.assertIsNone(s.find(PROMPT), "the prompt is erased:\n" + s.text())
        self.assertEqual(s.locate(END)[1], 0, "the shell starts at column 0")


if __name__ == "__main__":
    kova_e2e.main()
