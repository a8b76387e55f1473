"""The configuration file on the real binary: the default file written on
the first run, read on the next, never replaced, and a place that cannot be
written reported without stopping the run.

Where the file lives: the Windows build keeps it beside the executable (each
test has its own copy of the exe); the POSIX build in the user's
configuration folder, $XDG_CONFIG_HOME/kova (each test has its own)."""

import os
import shutil
import unittest

import kova_e2e
from kova_e2e import Fixture, Kova, Terminal, fg_code, is_wine, wine_path

GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "golden", "default_kova.ini")


def golden_bytes():
    with open(GOLDEN, "rb") as f:
        data = f.read()
    # The Windows C runtime writes text files with CR LF.
    return data.replace(b"\n", b"\r\n") if is_wine() else data


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


class ConfigFile(unittest.TestCase):
    def setUp(self):
        self.kova = Kova()
        self.fx = Fixture()
        self.fx.file("big.txt", size=300)
        self.fx.file("mid.txt", size=200)
        self.fx.file("small.txt", size=100)
        self.fx.file("x.tmp", size=50)

    def tearDown(self):
        self.kova.cleanup()
        self.fx.cleanup()

    def config_path(self):
        """Where the program looks after the current directory and writes."""
        if is_wine():
            return os.path.join(os.path.dirname(self.kova.exe), "kova.ini")
        return os.path.join(self.kova.config_home, "kova", "kova.ini")

    def run_kova(self, args, env=None):
        status, out, err = self.kova.run(args, cwd=self.fx.root, env=env)
        self.assertEqual(err, "")
        return status, out.replace(b"\r\n", b"\n").decode("latin-1")

    def test_first_run_writes_the_default_file_and_the_next_reads_it(self):
        if not is_wine():
            self.assertFalse(os.path.exists(os.path.dirname(self.config_path())))  # made on the way
        status, out = self.run_kova(["-b"])
        self.assertEqual(status, 0)
        self.assertEqual(out, "big.txt\nmid.txt\nsmall.txt\nx.tmp\n")
        self.assertEqual(read_bytes(self.config_path()), golden_bytes())
        self.assertFalse(os.path.exists(self.fx.path("kova.ini")))

        # The second run reads it (an edit shows) and writes nothing.
        with open(self.config_path(), "ab") as f:
            f.write(b"sort=2\r\n" if is_wine() else b"sort=2\n")
        before = read_bytes(self.config_path())
        status, out = self.run_kova(["-b"])
        self.assertEqual(status, 0)
        self.assertEqual(out, "x.tmp\nsmall.txt\nmid.txt\nbig.txt\n")
        self.assertEqual(read_bytes(self.config_path()), before)

    def test_the_current_directory_comes_first_and_options_act_on_top(self):
        with open(self.fx.path("kova.ini"), "wb") as f:
            f.write(b"; mine\nsort=2   ; by size\n!*.tmp\n")
        status, out = self.run_kova(["-b"])
        self.assertEqual(status, 0)
        self.assertEqual(out, "kova.ini\nsmall.txt\nmid.txt\nbig.txt\n")
        status, out = self.run_kova(["-b", "-n", "!*.ini"], env={"kova": "-r"})
        self.assertEqual(out, "small.txt\nmid.txt\nbig.txt\n")
        self.assertFalse(os.path.exists(self.config_path()))
        self.assertEqual(read_bytes(self.fx.path("kova.ini")), b"; mine\nsort=2   ; by size\n!*.tmp\n")

    def test_an_existing_file_is_never_replaced(self):
        os.makedirs(os.path.dirname(self.config_path()), exist_ok=True)
        with open(self.config_path(), "wb") as f:
            f.write(b"sort=2\n")
        status, out = self.run_kova(["-b"])
        self.assertEqual(status, 0)
        self.assertEqual(out, "x.tmp\nsmall.txt\nmid.txt\nbig.txt\n")
        self.assertEqual(read_bytes(self.config_path()), b"sort=2\n")

    def test_a_place_that_cannot_be_written_is_reported_and_the_run_goes_on(self):
        env = None
        if is_wine():
            # A folder of that name: the file cannot be opened or created.
            os.makedirs(self.config_path())
            shown = wine_path(self.config_path())
        else:
            # Below a regular file no folder can be made (root or not).
            blocker = os.path.join(self.kova.home, "blocker")
            with open(blocker, "wb") as f:
                f.write(b"x")
            env = {"XDG_CONFIG_HOME": os.path.join(blocker, "cfg")}
            shown = os.path.join(blocker, "cfg", "kova", "kova.ini")
        status, out, err = self.kova.run(["-b"], cwd=self.fx.root, env=env)
        self.assertEqual(status, 0)
        # A warning on standard error: the listing alone on standard output.
        lines = err.split("\n")
        self.assertEqual(lines[0], "path [%s]" % shown)
        self.assertTrue(lines[1].startswith("FindFirst: ") and len(lines[1]) > len("FindFirst: "), lines[1])
        self.assertEqual(out.replace(b"\r\n", b"\n"), b"big.txt\nmid.txt\nsmall.txt\nx.tmp\n")


@unittest.skipUnless(shutil.which("tmux"), "tmux is not installed")
class ConfigOnAConsole(unittest.TestCase):
    """The colours the configuration brings, read back from a tmux pane."""

    def setUp(self):
        self.kova = Kova()
        self.fx = Fixture()
        for name in ("read.txt", "prog.exe", "other.zzz"):
            self.fx.file(name, size=1)
        self.terminal = Terminal(self.kova, "config")

    def tearDown(self):
        self.terminal.close()
        self.kova.cleanup()
        self.fx.cleanup()

    def screen(self, args, config_home, stderr_shown=False):
        """The screen once the run (from a cleared screen) has ended."""
        return self.terminal.start(args, self.fx.root, env={"XDG_CONFIG_HOME": config_home},
                                   stderr_shown=stderr_shown).finished()

    def test_the_first_run_already_colours_by_extension(self):
        s = self.screen(["-p"], self.kova.config_home)
        self.assertEqual(s.style("read.txt")[0], fg_code(2))
        self.assertEqual(s.style("prog.exe")[0], fg_code(12))
        self.assertEqual(s.style("other.zzz")[0], fg_code(6))

    def test_the_failure_lines_stay_on_the_screen_above_the_listing(self):
        if is_wine():
            os.makedirs(os.path.join(os.path.dirname(self.kova.exe), "kova.ini"))
            config_home = self.kova.config_home
        else:
            blocker = os.path.join(self.kova.home, "blocker")
            with open(blocker, "wb") as f:
                f.write(b"x")
            config_home = os.path.join(blocker, "cfg")
        s = self.screen(["-p", "-c"], config_home, stderr_shown=True)
        # Standard error is the same terminal: the listing is drawn below the
        # two lines, not over them.
        path_row = s.locate("path [")[0]
        self.assertEqual(s.locate("FindFirst: ")[0], path_row + 1)
        self.assertGreater(s.locate("read.txt")[0], path_row + 1)
        self.assertEqual(s.style("read.txt")[0], fg_code(6))  # no rules at all


if __name__ == "__main__":
    kova_e2e.main()
