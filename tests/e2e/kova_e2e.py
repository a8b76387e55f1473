"""Shared helpers for the end-to-end tests: run the real binary (natively or
under wine) on real fixture folders and compare what it prints.

Every test script takes `--kova PATH` and, for the Windows build,
`--wine PATH`. Outputs are normalised so that one golden text serves both
builds: CR LF becomes LF, and the fixture's root in either path form becomes
`<ROOT>` with `/` as the separator.

Cases on a terminal run the program through Terminal (a tmux server of
their own) and read the pane back with Screen, the one reader of tmux's
captures with their colours.
"""

import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

ARGS = None


def parse_args():
    global ARGS
    p = argparse.ArgumentParser()
    p.add_argument("--kova", required=True)
    p.add_argument("--wine", default=None)
    ARGS, rest = p.parse_known_args()
    return [sys.argv[0]] + rest


def main():
    """Entry point of every test script: unittest with our arguments removed."""
    argv = parse_args()
    unittest.main(argv=argv, verbosity=2)


def is_wine():
    # Scripts may ask at import time, before main() has run.
    if ARGS is None:
        parse_args()
    return ARGS.wine is not None


def wine_path(posix_path):
    """The path as the Windows build sees it (wine maps / to Z:)."""
    return "Z:" + os.path.abspath(posix_path).replace("/", "\\")


class Kova:
    """One private copy of the program per test class: its own folder for the
    configuration file beside the executable (Windows) or its own
    configuration home (POSIX), so parallel tests never share a kova.ini."""

    def __init__(self):
        self.home = tempfile.mkdtemp(prefix="kova-e2e-")
        self.config_home = os.path.join(self.home, "config")
        os.makedirs(self.config_home)
        if is_wine():
            bindir = os.path.join(self.home, "bin")
            os.makedirs(bindir)
            self.exe = os.path.join(bindir, "kova.exe")
            shutil.copy2(ARGS.kova, self.exe)
        else:
            self.exe = os.path.abspath(ARGS.kova)

    def cleanup(self):
        shutil.rmtree(self.home, ignore_errors=True)

    def env(self, extra=None):
        env = dict(os.environ)
        env["TZ"] = "UTC"
        env["HOME"] = self.home
        env["XDG_CONFIG_HOME"] = self.config_home
        env.pop("NO_COLOR", None)
        env.pop("kova", None)
        env.pop("KOVA_TRACE", None)
        if is_wine():
            env.setdefault("WINEDEBUG", "-all")
            env.setdefault("WINEDLLOVERRIDES", "winemenubuilder.exe=d;winedbg.exe=d")
        if extra:
            env.update(extra)
        return env

    def command(self, args):
        if is_wine():
            return [ARGS.wine, self.exe] + list(args)
        return [self.exe] + list(args)

    def run(self, args, cwd, env=None, stdin=subprocess.DEVNULL, timeout=60):
        """Runs with output redirected; returns (status, stdout bytes, stderr text)."""
        proc = subprocess.run(self.command(args), cwd=cwd, env=self.env(env), stdin=stdin,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        err = "\n".join(line for line in proc.stderr.decode("utf-8", "replace").splitlines()
                        if "Read access denied for device" not in line)
        return proc.returncode, proc.stdout, err


def normalise(out, root):
    """Bytes to text with one form for both builds (see the module text)."""
    text = out.replace(b"\r\n", b"\n").decode("latin-1")
    root = os.path.abspath(root)
    for form in (wine_path(root), root):
        text = text.replace(form, "<ROOT>")
    # Paths below the root use the builds' separators: show them as '/'.
    lines = []
    for line in text.split("\n"):
        if "<ROOT>" in line:
            head, _, tail = line.partition("<ROOT>")
            line = head + "<ROOT>" + tail.replace("\\", "/")
        lines.append(line)
    return "\n".join(lines)


class Fixture:
    """A temporary folder of files with fixed sizes and times."""

    def __init__(self, prefix="kova-fx-"):
        self.root = tempfile.mkdtemp(prefix=prefix)

    def path(self, rel):
        return os.path.join(self.root, rel)

    def file(self, rel, size=0, mtime=None, content=None):
        p = self.path(rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "wb") as f:
            if content is not None:
                f.write(content)
            elif size:
                f.truncate(size)
        if mtime is not None:
            os.utime(p, (mtime, mtime))
        return p

    def dir(self, rel, mtime=None):
        p = self.path(rel)
        os.makedirs(p, exist_ok=True)
        if mtime is not None:
            os.utime(p, (mtime, mtime))
        return p

    def cleanup(self):
        for dirpath, dirnames, _ in os.walk(self.root):
            for d in dirnames:
                try:
                    os.chmod(os.path.join(dirpath, d), 0o755)
                except OSError:
                    pass
        shutil.rmtree(self.root, ignore_errors=True)


# The terminal's own colours: SGR 39 and 49.
PLAIN = (39, 49)
# What a colour other than the 16 of the console shows as (256 or direct).
OTHER_COLOUR = -1
_SGR = re.compile(r"(\x1b\[[0-9;:]*m)")


def fg_code(attr):
    """The SGR foreground a terminal shows for a console attribute: 30-37,
    or 90-97 with the intensity bit."""
    return (90 if attr & 8 else 30) + [0, 4, 2, 6, 1, 5, 3, 7][attr & 7]


def bg_code(attr):
    """The SGR background a terminal shows for a console attribute."""
    return (100 if attr & 0x80 else 40) + [0, 4, 2, 6, 1, 5, 3, 7][(attr >> 4) & 7]


def apply_sgr(params, style):
    """The (foreground, background) after one SGR sequence's parameters.
    Other attributes (bold, underline, ...) do not change the colours."""
    fg, bg = style
    codes = [int(c) if c.isdigit() else 0 for c in re.split("[;:]", params)]
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            fg, bg = PLAIN
        elif c in (38, 48, 58):  # 5;n or 2;r;g;b follow
            i += 2 if i + 1 < len(codes) and codes[i + 1] == 5 else 4
            if c == 38:
                fg = OTHER_COLOUR
            elif c == 48:
                bg = OTHER_COLOUR
        elif 30 <= c <= 39 or 90 <= c <= 97:
            fg = c
        elif 40 <= c <= 49 or 100 <= c <= 107:
            bg = c
        i += 1
    return fg, bg


class Screen:
    """A pane as `tmux capture-pane -p -e` gives it: the text of each row
    and the (foreground, background) of each character. The capture writes
    an SGR sequence only where the colours change, from the first row to
    the last, so the state carries across rows as it does on the terminal."""

    def __init__(self, captured):
        self.rows, self.styles = [], []
        style = PLAIN
        for line in captured.split("\n"):
            text, styles = "", []
            for part in _SGR.split(line):
                if _SGR.fullmatch(part):
                    style = apply_sgr(part[2:-1], style)
                else:
                    text += part
                    styles += [style] * len(part)
            self.rows.append(text)
            self.styles.append(styles)

    def text(self):
        return "\n".join(self.rows)

    def find(self, needle):
        """(row, column) of needle's first place, or None."""
        for r, text in enumerate(self.rows):
            c = text.find(needle)
            if c >= 0:
                return r, c
        return None

    def locate(self, needle):
        """(row, column) of needle; fails the test when it is not shown."""
        place = self.find(needle)
        if place is None:
            raise AssertionError("%r not on the screen:\n%s" % (needle, self.text()))
        return place

    def style_at(self, row, col):
        return self.styles[row][col]

    def style(self, needle, offset=0):
        """The colours of the character offset into needle's first place."""
        r, c = self.locate(needle)
        return self.styles[r][c + offset]


# Printed where the cursor stands once the program has ended.
END = "<<END>>"


class Window:
    """One program run in a tmux window of its own (see Terminal.start)."""

    def __init__(self, terminal, name, status_file):
        self.terminal, self.name, self.status_file = terminal, name, status_file

    def screen(self):
        return self.terminal.screen(self.name)

    def close(self):
        self.terminal.tmux("kill-session", "-t", self.name, check=False)

    def keys(self, *keys):
        self.terminal.tmux("send-keys", "-t", self.name, *keys)

    def title(self):
        return self.terminal.tmux("display", "-p", "-t", self.name, "#{pane_title}")

    def ended(self):
        return os.path.exists(self.status_file)

    def status(self):
        with open(self.status_file) as f:
            return int(f.read())

    def modes(self):
        """The terminal's modes (stty -g) before and after the program."""
        with open(self.status_file + ".before") as before, open(self.status_file + ".after") as after:
            return before.read(), after.read()

    def wait_for(self, predicate, what, timeout=60):
        """The first screen predicate accepts; fails the test after timeout."""
        deadline = time.time() + timeout
        while True:
            s = self.screen()
            if predicate(s):
                return s
            if time.time() > deadline:
                raise AssertionError("timed out waiting for %s; screen:\n%s" % (what, s.text()))
            time.sleep(0.1)

    def finished(self, timeout=60):
        """The screen once the program has ended and END is shown."""
        return self.wait_for(lambda s: self.ended() and s.find(END), "the end", timeout)


class Terminal:
    """A tmux server of the caller's own, started without any configuration
    file (-f /dev/null) so that the user's settings never change a screen.
    Each program runs in a new window on a cleared screen."""

    def __init__(self, kova, tag):
        self.kova = kova
        self.tag = tag
        # The socket lives in the program's private folder and goes with it.
        self.socket = os.path.join(kova.home, "tmux-" + tag)
        self.count = 0
        self.running = False

    def tmux(self, *args, check=True):
        proc = subprocess.run(["tmux", "-u", "-S", self.socket, "-f", "/dev/null"] + list(args),
                              capture_output=True, env=dict(os.environ, LANG="C.UTF-8"))
        if check and proc.returncode != 0:
            raise RuntimeError("tmux %s failed with status %d: %s" % (
                " ".join(args), proc.returncode, proc.stderr.decode("utf-8", "replace").strip()))
        return proc.stdout.decode("utf-8", "replace")

    def close(self):
        self.tmux("kill-server", check=False)
        self.running = False

    def screen(self, name):
        return Screen(self.tmux("capture-pane", "-p", "-e", "-t", name))

    def new_window(self, name, rows, cols, command):
        """A detached session of rows x cols that runs the shell command."""
        if not self.running:
            # A session that outlives the others keeps the server up (one
            # that is exiting when the next session starts makes that start
            # fail), and ends it in time should close() never come.
            self.tmux("new-session", "-d", "-s", "keeper", "exec sleep 900")
            self.running = True
        self.tmux("new-session", "-d", "-s", name, "-x", str(cols), "-y", str(rows), command)

    def start(self, args, cwd, rows=30, cols=100, env=None, stdout=None, stderr_shown=False):
        """Runs the program with the test's environment in a new window.
        When it ends, its status goes to a file and END is printed where the
        cursor stands, in whatever colours the terminal is left; the window
        stays open until close() or the session's own end. Standard error
        is dropped unless stderr_shown: then it reaches the same terminal."""
        self.count += 1
        name = "s%d" % self.count
        status_file = os.path.join(self.kova.home, "%s-%s.status" % (self.tag, name))
        run_env = self.kova.env(env)
        exports = "".join("export %s=%s\n" % (k, shlex.quote(v)) for k, v in sorted(run_env.items())
                          if re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", k) and k not in ("TERM", "TMUX", "TMUX_PANE",
                                                                                      "COLUMNS", "LINES"))
        if "NO_COLOR" not in run_env:
            exports += "unset NO_COLOR\n"
        command = " ".join(shlex.quote(a) for a in self.kova.command(args))
        if stdout:
            command += " >" + shlex.quote(stdout)
        script = status_file[:-len(".status")] + ".sh"
        q = shlex.quote(status_file)
        with open(script, "w") as f:
            # The terminal's modes before and after, to compare.
            # A trap (not an ignore, which the program would inherit) keeps the
            # shell alive through an interrupt of the program.
            f.write("%scd %s\ntrap true INT QUIT\nstty -g >%s.before\n%s\nst=$?\nstty -g >%s.after\n"
                    "echo $st >%s.tmp && mv %s.tmp %s\nprintf '%s'\nexec sleep 600\n" % (
                        exports, shlex.quote(cwd), q, command if stderr_shown else command + " 2>/dev/null", q, q, q, q,
                        END))
        self.new_window(name, rows, cols, "sh " + shlex.quote(script))
        return Window(self, name, status_file)


@unittest.skipUnless(shutil.which("tmux"), "tmux is not installed")
class TerminalCase(unittest.TestCase):
    """A class of cases that run the program in tmux windows: one program
    home, one fixture and one tmux server for the class, all removed after
    it. A subclass names its server (tag) and fills the fixture."""

    tag = "terminal"

    @classmethod
    def make_fixture(cls, fx):
        pass

    @classmethod
    def setUpClass(cls):
        cls.kova = Kova()
        cls.fx = Fixture()
        cls.make_fixture(cls.fx)
        cls.terminal = Terminal(cls.kova, cls.tag)

    @classmethod
    def tearDownClass(cls):
        cls.terminal.close()
        cls.fx.cleanup()
        cls.kova.cleanup()
