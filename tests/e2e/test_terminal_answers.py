"""The program on a terminal of our own (a pty driven from here): an answer
to the cursor query that comes late must never be left for the shell to
read as typed input, and with no keyboard at all the pause must not
repeat its prompt for nobody."""

import fcntl
import os
import pty
import select
import shlex
import signal
import subprocess
import termios
import time
import tty
import unittest

import kova_e2e
from kova_e2e import Fixture, Kova, is_wine


@unittest.skipIf(is_wine(), "the Windows build makes no cursor query; wine drives the terminal")
class TerminalAnswers(unittest.TestCase):
    def setUp(self):
        self.kova = Kova()
        self.fx = Fixture()
        self.fx.file("a.txt", size=1)

    def tearDown(self):
        self.kova.cleanup()
        self.fx.cleanup()

    @staticmethod
    def own_terminal():
        # The pty becomes the controlling terminal, the program the
        # foreground job on it: as in a shell.
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    def run_on_pty(self, args, answer_after, env=None):
        """Runs the program on a pty, under a shell that stays a while after
        it (as an interactive shell would read the terminal next); the
        terminal answers the cursor query after answer_after seconds (None:
        never). Returns the bytes written and what is left unread on the
        terminal's input once the program has ended and the answer is sent."""
        master, slave = pty.openpty()
        command = " ".join(shlex.quote(a) for a in self.kova.command(args))
        proc = subprocess.Popen(["sh", "-c", "%s; echo KOVA-DONE; sleep 5" % command], cwd=self.fx.root,
                                env=self.kova.env(env), stdin=slave, stdout=slave, stderr=subprocess.DEVNULL,
                                preexec_fn=self.own_terminal)
        written = b""
        answered = answer_after is None
        asked_at = None
        deadline = time.time() + 20
        while time.time() < deadline and not (answered and b"KOVA-DONE" in written):
            if asked_at is not None and not answered and time.time() >= asked_at + answer_after:
                os.write(master, b"\x1b[12;1R")
                answered = True
            ready, _, _ = select.select([master], [], [], 0.01)
            if ready:
                written += os.read(master, 4096)
                if asked_at is None and b"\x1b[6n" in written:
                    asked_at = time.time()
        # What the shell would read next: switch off line mode to see it all.
        time.sleep(0.1)
        tty.setraw(slave, termios.TCSANOW)  # TCSAFLUSH would drop what is pending
        left = b""
        while select.select([slave], [], [], 0.1)[0]:
            left += os.read(slave, 4096)
        proc.kill()
        proc.wait(timeout=20)
        os.close(master)
        os.close(slave)
        return written, left

    def test_the_cursor_is_asked_for_only_where_the_start_row_is_needed(self):
        # A cleared screen starts at the top; batch lines need no row.
        for args in (["-1", "-p"], ["-b"], ["-b", "-c"]):
            with self.subTest(args=args):
                written, _ = self.run_on_pty(args, None)
                self.assertIn(b"a.txt", written)
                self.assertNotIn(b"\x1b[6n", written)

    def test_a_late_answer_is_read_before_the_terminal_is_handed_back(self):
        # -c: no clear, so the listing starts where the cursor stands.
        for delay in (0.0, 0.3):  # the program waits 150 ms for it
            with self.subTest(delay=delay):
                written, left = self.run_on_pty(["-1", "-p", "-c"], delay)
                self.assertIn(b"\x1b[6n", written)
                self.assertIn(b"a.txt", written)
                self.assertNotIn(b"R", left, "the answer leaks into the shell")


    def test_a_signal_while_the_answer_is_due_still_takes_it(self):
        for i in range(40):
            self.fx.file("f%02d.txt" % i)
        master, slave = pty.openpty()
        command = " ".join(shlex.quote(a) for a in self.kova.command(["-1", "-c"]))
        shell = subprocess.Popen(["sh", "-c", "%s; echo KOVA-DONE; sleep 5" % command], cwd=self.fx.root,
                                 env=self.kova.env(), stdin=slave, stdout=slave, stderr=subprocess.DEVNULL,
                                 preexec_fn=self.own_terminal)
        written = b""
        deadline = time.time() + 20
        # Unanswered, the program goes on to its first pause.
        while time.time() < deadline and b"Press any key" not in written:
            if select.select([master], [], [], 0.05)[0]:
                written += os.read(master, 65536)
        self.assertIn(b"\x1b[6n", written)
        with open("/proc/%d/task/%d/children" % (shell.pid, shell.pid)) as f:
            program = int(f.read().split()[0])
        os.kill(program, signal.SIGTERM)
        os.write(master, b"\x1b[12;1R")  # the answer, late on a slow link
        while time.time() < deadline and b"KOVA-DONE" not in written:
            if select.select([master], [], [], 0.05)[0]:
                written += os.read(master, 65536)
        time.sleep(0.1)
        tty.setraw(slave, termios.TCSANOW)
        left = b""
        while select.select([slave], [], [], 0.1)[0]:
            left += os.read(slave, 4096)
        shell.kill()
        shell.wait(timeout=20)
        os.close(master)
        os.close(slave)
        self.assertIn(b"KOVA-DONE", written)
        self.assertNotIn(b"R", left, "the answer leaks into the shell")

    def test_a_dumb_terminal_gets_no_escape_sequence_at_all(self):
        # The default settings clear the screen first.
        written, left = self.run_on_pty(["-1", "-p"], None, env={"TERM": "dumb"})
        self.assertIn(b"a.txt", written)
        self.assertNotIn(b"\x1b", written)

    def test_without_a_keyboard_the_prompt_is_not_repeated(self):
        for i in range(60):
            self.fx.file("f%02d.txt" % i)
        master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, b"\x05\x00\x50\x00\x00\x00\x00\x00")  # 5 rows, 80 columns
        # A session of its own without a controlling terminal: no /dev/tty
        # and no terminal on standard input, so no key can ever be read.
        proc = subprocess.Popen(self.kova.command(["-1"]), cwd=self.fx.root, env=self.kova.env(),
                                stdin=subprocess.DEVNULL, stdout=slave, stderr=subprocess.DEVNULL,
                                start_new_session=True)
        written = b""
        while True:
            ready, _, _ = select.select([master], [], [], 0.1)
            if ready:
                try:
                    written += os.read(master, 65536)
                except OSError:
                    break
            elif proc.poll() is not None:
                break
        self.assertEqual(proc.wait(timeout=20), 0)
        os.close(master)
        os.close(slave)
        self.assertIn(b"f59.txt", written)
        self.assertLessEqual(written.count(b"Press any key to continue"), 1)


if __name__ == "__main__":
    kova_e2e.main()
