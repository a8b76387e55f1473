"""The program in a terminal window: tmux runs the real binary (or kova.exe
under wine) on a cleared screen, keys are typed into it and the screen is
read back with its colours. Without a terminal there is no console at all,
so these cases are the only ones that see the screen driver at work."""

import os
import time
import unittest

import kova_e2e
from kova_e2e import END, PLAIN, is_wine

BANNER = " KOVA.EXE, Version 2.62 "
PROMPT = "Press any key to continue (or ESC to exit)"
# The default colours as a terminal shows them: the logo (19) cyan on blue,
# the default text (6) yellow, the pause prompt (2) green.
LOGO = (36, 44)
DEFAULT_FG = 33
PROMPT_FG = 32


class Console(kova_e2e.TerminalCase):
    tag = "console"

    @classmethod
    def make_fixture(cls, fx):
        fx.file("plain.txt", size=10)
        fx.file("evil\x1b]2;PWNED\x07\x1b[2J.txt", size=5)

    def start(self, args, rows=30, cols=100, env=None, stdout=None):
        """Runs the program in a new window of its own on the fixture."""
        window = self.terminal.start(args, self.fx.root, rows=rows, cols=cols, env=env, stdout=stdout)
        self.addCleanup(window.close)
        return window

    def finished(self, window):
        s = window.finished()
        before, after = window.modes()
        self.assertEqual(after, before, "the terminal's modes are put back")
        return s

    def assert_plain_at_end(self, s):
        r, c = s.find(END)
        self.assertEqual(s.style_at(r, c), PLAIN, "the terminal is left in its own colours")

    def test_banner_is_centred_in_the_logo_colours(self):
        w = self.start(["-v"])
        s = self.finished(w)
        self.assertEqual(w.status(), 0)
        self.assertEqual(s.rows[0][:28], " " * 28)
        self.assertEqual(s.rows[0][28:28 + len(BANNER.rstrip())], BANNER.rstrip())
        # Wine does not draw the banner's last space (a blank at the end of a
        # row), which the buffer holds all the same.
        drawn = len(BANNER) - 1 if is_wine() else len(BANNER)
        for c in range(28, 28 + drawn):
            self.assertEqual(s.style_at(0, c), LOGO, "column %d" % c)
        r, c = s.find("KOVA 2.62 - ")
        self.assertEqual(r, 2)
        self.assertEqual(s.style_at(r, c)[0], DEFAULT_FG)
        self.assert_plain_at_end(s)

    def test_short_banner_starts_the_line(self):
        w = self.start(["-m", "-v"])
        s = self.finished(w)
        self.assertTrue(s.rows[0].startswith(" KOVA 2.62 "), s.rows[0])
        self.assertEqual(s.style_at(0, 1), LOGO)
        self.assertTrue(s.rows[1].startswith("KOVA 2.62 - "), s.text())

    def test_help_pauses_an_arrow_goes_on_and_escape_ends(self):
        w = self.start(["-?"], rows=20)
        s = w.wait_for(lambda s: s.find(PROMPT), "the first pause")
        self.assertEqual(s.find(PROMPT), (19, 0), s.text())
        self.assertEqual(s.style_at(19, 0)[0], PROMPT_FG)
        self.assertEqual(s.find(BANNER.strip()), (0, 29), "from a cleared screen")
        self.assertEqual(s.rows[18], "   -z        \"   by DOS order (no sort).")
        self.assertIn("KOVA.EXE, Version 2.62", w.title())
        time.sleep(0.3)
        self.assertFalse(w.ended(), "waits for a key")

        w.keys("Down")
        s = w.wait_for(lambda s: s.find("Display HELP screen") and s.find(PROMPT), "the second pause")
        self.assertEqual(s.find(PROMPT), (19, 0), s.text())
        self.assertEqual(s.rows[18], "   -?       Display HELP screen.")
        self.assertEqual(s.rows[0], "   -z        \"   by DOS order (no sort).", "the first prompt was erased")

        w.keys("Escape")
        s = self.finished(w)
        self.assertEqual(w.status(), 0)
        # Natively the prompt is erased for the shell's own; the command
        # shell starts a line of its own, so the Windows build keeps it.
        self.assertEqual(s.find(PROMPT), (19, 0) if is_wine() else None)
        self.assertNotIn("NOTE: items with", s.text(), "nothing after ESC")
        self.assert_plain_at_end(s)

    def test_interrupt_at_the_prompt_puts_the_terminal_back(self):
        w = self.start(["-?"], rows=20)
        w.wait_for(lambda s: s.find(PROMPT), "the first pause")
        w.keys("C-c")
        s = self.finished(w)
        if not is_wine():  # wine's default handler ends the process with status 0
            self.assertEqual(w.status(), 130, "ended by the signal")
        self.assertNotIn("NOTE: items with", s.text())
        self.assert_plain_at_end(s)

    @unittest.skipIf(is_wine(), "SIGQUIT is a POSIX signal; under wine the terminal is wine's")
    def test_quit_at_the_prompt_puts_the_terminal_back_too(self):
        w = self.start(["-?"], rows=20)
        w.wait_for(lambda s: s.find(PROMPT), "the first pause")
        w.keys("C-\\")
        s = self.finished(w)
        self.assertEqual(w.status(), 131, "ended by the signal's default action")
        self.assertNotIn("NOTE: items with", s.text())
        self.assert_plain_at_end(s)

    def test_a_name_cannot_drive_the_terminal(self):
        w = self.start(["-1", "-p"])
        s = self.finished(w)
        self.assertEqual(w.status(), 0)
        self.assertTrue(s.find("evil?]2;PWNED??[2J.txt"), s.text())
        self.assertEqual(s.find(BANNER.strip()), (0, 29), "the screen was not cleared by the name")
        self.assertNotIn("PWNED", w.title())

    def test_frames_stay_whole_after_a_name_switches_the_output_to_utf8(self):
        self.fx.file("wide/\u0436\u0443\u043a.txt", size=3)  # above U+00FF: UTF-8 from then on
        self.fx.file("wide/a.txt", size=3)
        w = self.start(["-1", "-p", "wide"])
        s = self.finished(w)
        self.assertTrue(s.find("\u0436\u0443\u043a.txt"), s.text())
        self.assertNotIn("\ufffd", s.text())
        rules = [row for row in s.rows if row.startswith("\u2550" * 20)]
        self.assertEqual(len(rules), 2, s.text())

    def test_no_color_gives_plain_text_and_the_option_brings_colour_back(self):
        w = self.start(["-v"], env={"NO_COLOR": "1"})
        s = self.finished(w)
        self.assertTrue(s.rows[0].startswith(BANNER.rstrip()), s.rows[0])
        for r, row in enumerate(s.rows):
            for c in range(len(row)):
                self.assertEqual(s.style_at(r, c), PLAIN, "row %d column %d" % (r, c))
        w = self.start(["-v", "-k"], env={"NO_COLOR": "1"})
        s = self.finished(w)
        self.assertEqual(s.style_at(0, 30), LOGO)

    def test_output_to_a_file_is_plain_and_never_pauses(self):
        out = os.path.join(self.kova.home, "help.txt")
        w = self.start(["-?"], rows=10, stdout=out)
        self.finished(w)
        self.assertEqual(w.status(), 0)
        with open(out, "rb") as f:
            data = f.read().replace(b"\r\n", b"\n")
        self.assertNotIn(b"\x1b", data)
        self.assertNotIn(PROMPT.encode(), data)
        lines = data.decode("latin-1").split("\n")
        self.assertEqual(lines[0], BANNER)
        self.assertEqual(len(lines), 51)


if __name__ == "__main__":
    kova_e2e.main()
