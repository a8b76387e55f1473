"""The program in a terminal window: tmux runs the real binary (or kova.exe
under wine) on a cleared screen, keys are typed into it and the screen is
read back with its colours. Without a terminal there is no console at all,
so these cases are the only ones that see the screen driver at work."""

import os
import re
import shlex
import shutil
import subprocess
import time
import unittest

import kova_e2e
from kova_e2e import Fixture, Kova, is_wine

BANNER = " KOVA.EXE, Version 2.62 "
PROMPT = "Press any key to continue (or ESC to exit)"
END = "<<END>>"
# The default colours as a terminal shows them: the logo (19) cyan on blue,
# the default text (6) yellow, the pause prompt (2) green.
LOGO = (36, 44)
DEFAULT_FG = 33
PROMPT_FG = 32
PLAIN = (39, 49)


class Screen:
    """A captured pane: the text of each row and the (foreground,
    background) SGR state of each character."""

    def __init__(self, captured):
        self.rows, self.styles = [], []
        fg, bg = PLAIN
        for line in captured.split("\n"):
            text, styles = "", []
            for part in re.split(r"(\x1b\[[0-9;:]*m)", line):
                if not part.startswith("\x1b["):
                    text += part
                    styles += [(fg, bg)] * len(part)
                    continue
                codes = [int(c) if c.isdigit() else 0 for c in re.split("[;:]", part[2:-1])]
                i = 0
                while i < len(codes):
                    c = codes[i]
                    if c == 0:
                        fg, bg = PLAIN
                    elif c in (38, 48):  # 256 or direct colours: not ours
                        i += 2 if i + 1 < len(codes) and codes[i + 1] == 5 else 4
                        fg, bg = (-1, bg) if c == 38 else (fg, -1)
                    elif 30 <= c <= 39 or 90 <= c <= 97:
                        fg = c
                    elif 40 <= c <= 49 or 100 <= c <= 107:
                        bg = c
                    i += 1
            self.rows.append(text)
            self.styles.append(styles)

    def text(self):
        return "\n".join(self.rows)

    def find(self, needle):
        for r, text in enumerate(self.rows):
            c = text.find(needle)
            if c >= 0:
                return r, c
        return None

    def style_at(self, row, col):
        return self.styles[row][col]


@unittest.skipUnless(shutil.which("tmux"), "tmux is not installed")
class Console(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.kova = Kova()
        cls.fx = Fixture()
        cls.fx.file("plain.txt", size=10)
        cls.fx.file("evil\x1b]2;PWNED\x07\x1b[2J.txt", size=5)
        cls.socket = "kova-%d" % os.getpid()
        cls.count = 0

    @classmethod
    def tearDownClass(cls):
        cls.tmux("kill-server", check=False)
        cls.fx.cleanup()
        cls.kova.cleanup()

    @classmethod
    def tmux(cls, *args, check=True):
        return subprocess.run(["tmux", "-u", "-L", cls.socket, "-f", "/dev/null"] + list(args), check=check,
                              capture_output=True, env=dict(os.environ, LANG="C.UTF-8")).stdout.decode(
                                  "utf-8", "replace")

    def start(self, args, rows=30, cols=100, env=None, stdout=None):
        """Runs the program in a new window of its own; returns the session
        name. When it ends, the status goes to a file and END is printed
        where the cursor stands, in whatever colours the terminal is left."""
        Console.count += 1
        name = "s%d" % Console.count
        self.status_file = os.path.join(self.kova.home, name + ".status")
        run_env = self.kova.env(env)
        exports = "".join("export %s=%s\n" % (k, shlex.quote(v)) for k, v in sorted(run_env.items())
                          if re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", k) and k not in ("TERM", "TMUX", "TMUX_PANE",
                                                                                      "COLUMNS", "LINES"))
        if env is None or "NO_COLOR" not in env:
            exports += "unset NO_COLOR\n"
        command = " ".join(shlex.quote(a) for a in self.kova.command(args))
        if stdout:
            command += " >" + shlex.quote(stdout)
        script = os.path.join(self.kova.home, name + ".sh")
        with open(script, "w") as f:
            # The terminal's modes before and after, to compare.
            # A trap (not an ignore, which the program would inherit) keeps the
            # shell alive through an interrupt of the program.
            f.write("%scd %s\ntrap true INT\nstty -g >%s.before\n%s 2>/dev/null\nst=$?\nstty -g >%s.after\n"
                    "echo $st >%s.tmp && mv %s.tmp %s\nprintf '%s'\nexec sleep 600\n" % (
                        exports, shlex.quote(self.fx.root), self.status_file, command, self.status_file,
                        self.status_file, self.status_file, self.status_file, END))
        self.tmux("new-session", "-d", "-s", name, "-x", str(cols), "-y", str(rows), "sh " + shlex.quote(script))
        self.addCleanup(self.tmux, "kill-session", "-t", name, check=False)
        return name

    def screen(self, name):
        return Screen(self.tmux("capture-pane", "-p", "-e", "-t", name))

    def wait_for(self, name, predicate, what, timeout=60):
        deadline = time.time() + timeout
        while True:
            s = self.screen(name)
            if predicate(s):
                return s
            if time.time() > deadline:
                self.fail("timed out waiting for %s; screen:\n%s" % (what, s.text()))
            time.sleep(0.1)

    def status(self):
        with open(self.status_file) as f:
            return int(f.read())

    def finished(self, name):
        s = self.wait_for(name, lambda s: os.path.exists(self.status_file) and s.find(END), "the end")
        with open(self.status_file + ".before") as before, open(self.status_file + ".after") as after:
            self.assertEqual(after.read(), before.read(), "the terminal's modes are put back")
        return s

    def assert_plain_at_end(self, s):
        r, c = s.find(END)
        self.assertEqual(s.style_at(r, c), PLAIN, "the terminal is left in its own colours")

    def test_banner_is_centred_in_the_logo_colours(self):
        name = self.start(["-v"])
        s = self.finished(name)
        self.assertEqual(self.status(), 0)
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
        name = self.start(["-m", "-v"])
        s = self.finished(name)
        self.assertTrue(s.rows[0].startswith(" KOVA 2.62 "), s.rows[0])
        self.assertEqual(s.style_at(0, 1), LOGO)
        self.assertTrue(s.rows[1].startswith("KOVA 2.62 - "), s.text())

    def test_help_pauses_an_arrow_goes_on_and_escape_ends(self):
        name = self.start(["-?"], rows=20)
        s = self.wait_for(name, lambda s: s.find(PROMPT), "the first pause")
        self.assertEqual(s.find(PROMPT), (19, 0), s.text())
        self.assertEqual(s.style_at(19, 0)[0], PROMPT_FG)
        self.assertEqual(s.find(BANNER.strip()), (0, 29), "from a cleared screen")
        self.assertEqual(s.rows[18], "   -z        \"   by DOS order (no sort).")
        self.assertIn("KOVA.EXE, Version 2.62", self.tmux("display", "-p", "-t", name, "#{pane_title}"))
        time.sleep(0.3)
        self.assertFalse(os.path.exists(self.status_file), "waits for a key")

        self.tmux("send-keys", "-t", name, "Down")
        s = self.wait_for(name, lambda s: s.find("Display HELP screen") and s.find(PROMPT), "the second pause")
        self.assertEqual(s.find(PROMPT), (19, 0), s.text())
        self.assertEqual(s.rows[18], "   -?       Display HELP screen.")
        self.assertEqual(s.rows[0], "   -z        \"   by DOS order (no sort).", "the first prompt was erased")

        self.tmux("send-keys", "-t", name, "Escape")
        s = self.finished(name)
        self.assertEqual(self.status(), 0)
        self.assertEqual(s.find(PROMPT), (19, 0))
        self.assertNotIn("NOTE: items with", s.text(), "nothing after ESC")
        self.assert_plain_at_end(s)

    def test_interrupt_at_the_prompt_puts_the_terminal_back(self):
        name = self.start(["-?"], rows=20)
        self.wait_for(name, lambda s: s.find(PROMPT), "the first pause")
        self.tmux("send-keys", "-t", name, "C-c")
        s = self.finished(name)
        if not is_wine():  # wine's default handler ends the process with status 0
            self.assertEqual(self.status(), 130, "ended by the signal")
        self.assertNotIn("NOTE: items with", s.text())
        self.assert_plain_at_end(s)

    def test_a_name_cannot_drive_the_terminal(self):
        name = self.start(["-1", "-p"])
        s = self.finished(name)
        self.assertEqual(self.status(), 0)
        self.assertTrue(s.find("evil?]2;PWNED??[2J.txt"), s.text())
        self.assertEqual(s.find(BANNER.strip()), (0, 29), "the screen was not cleared by the name")
        self.assertNotIn("PWNED", self.tmux("display", "-p", "-t", name, "#{pane_title}"))

    def test_frames_stay_whole_after_a_name_switches_the_output_to_utf8(self):
        self.fx.file("wide/\u0436\u0443\u043a.txt", size=3)  # above U+00FF: UTF-8 from then on
        self.fx.file("wide/a.txt", size=3)
        name = self.start(["-1", "-p", "wide"])
        s = self.finished(name)
        self.assertTrue(s.find("\u0436\u0443\u043a.txt"), s.text())
        self.assertNotIn("\ufffd", s.text())
        rules = [row for row in s.rows if row.startswith("\u2550" * 20)]
        self.assertEqual(len(rules), 2, s.text())

    def test_no_color_gives_plain_text_and_the_option_brings_colour_back(self):
        name = self.start(["-v"], env={"NO_COLOR": "1"})
        s = self.finished(name)
        self.assertTrue(s.rows[0].startswith(BANNER.rstrip()), s.rows[0])
        for r, row in enumerate(s.rows):
            for c in range(len(row)):
                self.assertEqual(s.style_at(r, c), PLAIN, "row %d column %d" % (r, c))
        name = self.start(["-v", "-k"], env={"NO_COLOR": "1"})
        s = self.finished(name)
        self.assertEqual(s.style_at(0, 30), LOGO)

    def test_output_to_a_file_is_plain_and_never_pauses(self):
        out = os.path.join(self.kova.home, "help.txt")
        name = self.start(["-?"], rows=10, stdout=out)
        self.finished(name)
        self.assertEqual(self.status(), 0)
        with open(out, "rb") as f:
            data = f.read().replace(b"\r\n", b"\n")
        self.assertNotIn(b"\x1b", data)
        self.assertNotIn(PROMPT.encode(), data)
        lines = data.decode("latin-1").split("\n")
        self.assertEqual(lines[0], BANNER)
        self.assertEqual(len(lines), 51)


if __name__ == "__main__":
    kova_e2e.main()
