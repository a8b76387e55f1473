"""The program under job control on a terminal, as a shell user meets it:
Ctrl-Z hands the shell its terminal (modes, colours, title) and fg takes
it back with the prompt redrawn; a signal ends the program at once even
while output is stopped with Ctrl-S."""

import os
import shlex
import time
import unittest

import kova_e2e
from kova_e2e import END, PLAIN, is_wine

PROMPT = "Press any key to continue (or ESC to exit)"
TITLE = "KOVA.EXE, Version 2.62"


def children(pid):
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            return [int(p) for p in f.read().split()]
    except OSError:
        return []


class Jobs(kova_e2e.TerminalCase):
    tag = "jobs"

    @classmethod
    def make_fixture(cls, fx):
        for i in range(120):
            fx.file("file_%03d.txt" % i)

    def pane_pid(self, w):
        return int(self.terminal.tmux("display", "-p", "-t", w.name, "#{pane_pid}").strip())

    def program_pid(self, w):
        """The program's process: the child of the pane's shell."""
        deadline = time.time() + 20
        while time.time() < deadline:
            kids = children(self.pane_pid(w))
            if kids:
                return kids[0]
            time.sleep(0.05)
        raise AssertionError("the program did not start")

    @unittest.skipIf(is_wine(), "wine's console mishandles Ctrl-Z (see the wine notes): only its survival is checked")
    def test_ctrl_z_hands_the_terminal_back_and_fg_takes_it_again(self):
        # dash as the interactive shell: it keeps whatever modes a stopped
        # job leaves, so they show.
        env = self.kova.env({"PS1": "$ ", "ENV": ""})
        env_args = " ".join(shlex.quote("%s=%s" % kv) for kv in sorted(env.items()) if "\n" not in kv[1])
        self.terminal.count += 1
        w = kova_e2e.Window(self.terminal, "z%d" % self.terminal.count, "/nonexistent")
        self.terminal.new_window(w.name, 10, 80, "env -i %s dash -i" % env_args)
        self.addCleanup(w.close)
        modes = os.path.join(self.kova.home, "modes-")
        w.wait_for(lambda s: s.find("$"), "the shell")
        w.keys("-l", "cd %s; stty -g >%sbefore; %s -1" % (
            shlex.quote(self.fx.root), modes, " ".join(shlex.quote(a) for a in self.kova.command([]))))
        w.keys("Enter")
        w.wait_for(lambda s: s.find(PROMPT), "the pause")
        self.assertIn(TITLE, w.title())

        w.keys("C-z")
        s = w.wait_for(lambda s: s.find("Stopped"), "the job stopped")
        r, c = s.locate("Stopped")
        self.assertEqual(s.style_at(r, c), PLAIN, "the shell's line in the terminal's own colours")
        self.assertNotIn(TITLE, w.title())
        w.keys("-l", "stty -g >%sstopped" % modes)
        w.keys("Enter")
        deadline = time.time() + 20
        while not os.path.exists(modes + "stopped") and time.time() < deadline:
            time.sleep(0.05)
        time.sleep(0.2)
        with open(modes + "before") as a, open(modes + "stopped") as b:
            self.assertEqual(b.read(), a.read(), "the shell has its modes while the job is stopped")

        shown = w.screen().text().count(PROMPT)
        w.keys("-l", "fg")
        w.keys("Enter")
        s = w.wait_for(lambda s: s.text().count(PROMPT) > shown or
                       (s.find("fg") and s.find(PROMPT) and s.find(PROMPT)[0] > s.find("fg")[0]),
                       "the prompt again after fg")
        self.assertIn(TITLE, w.title())
        w.keys("Space")  # keys are read one by one again
        w.wait_for(lambda s: s.find("file_012"), "the next page")
        w.keys("Escape")
        deadline = time.time() + 20
        while children(self.pane_pid(w)) and time.time() < deadline:
            time.sleep(0.05)
        w.keys("-l", "stty -g >%safter" % modes)
        w.keys("Enter")
        deadline = time.time() + 20
        while not os.path.exists(modes + "after") and time.time() < deadline:
            time.sleep(0.05)
        time.sleep(0.2)
        with open(modes + "before") as a, open(modes + "after") as b:
            self.assertEqual(b.read(), a.read())

    @unittest.skipIf(is_wine(), "under wine the signal reaches wine, not the program")
    def test_a_signal_ends_the_program_while_output_is_stopped(self):
        w = self.terminal.start(["-1"], self.fx.root, rows=10, cols=80)
        self.addCleanup(w.close)
        w.wait_for(lambda s: s.find(PROMPT), "the pause")
        pid = self.program_pid(w)
        w.keys("C-s")
        time.sleep(0.3)
        os.kill(pid, 15)
        deadline = time.time() + 5  # a second is enough; the rest is for a loaded machine
        while not w.ended() and time.time() < deadline:
            time.sleep(0.05)
        ended = w.ended()
        w.keys("C-q")
        self.assertTrue(ended, "the program still waits for the terminal to take output")
        self.assertEqual(w.status(), 143)
        w.finished()


if __name__ == "__main__":
    kova_e2e.main()
