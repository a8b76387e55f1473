"""Batch listings of the real binary on a real folder: exact lines, exact
bytes of hostile names on a pipe, exit status and messages of bad filespecs.

The same script runs the native build and the Windows build under wine.
Where wine answers differently from Windows, the expected text says so at
the place it differs; everything else is one golden text for both."""

import os
import shutil
import signal
import subprocess
import unittest

import kova_e2e
from kova_e2e import Fixture, Kova, is_wine, normalise

ESC_NAME = "esc\x1bname.txt"
# Invalid UTF-8 on Linux; wine hands such a name over with U+FFFD in place
# of the byte, and the Windows build writes that in UTF-8 like every name.
# (The texts here are the output's bytes read as latin-1.)
BAD_NAME = "bad\xef\xbf\xbd.txt" if is_wine() else "bad\xff.txt"
# Latin-1 after ASCII: UTF-8 on both builds.
CAFE_NAME = "caf\xc3\xa9.txt"
OMEGA_NAME = "\xce\xa9mega.txt"  # first character above U+00FF: UTF-8 on both


def lines(*names):
    return "".join(n + "\n" for n in names)


def present(*names):
    # wine does not list a dangling symbolic link at all.
    return [n for n in names if not (is_wine() and n == "dangling")]


class BatchListing(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.kova = Kova()
        fx = cls.fx = Fixture()
        fx.file(".hidden", size=1)
        fx.file("Alpha.TXT", size=2)
        fx.file("archive.tar.gz", size=3)
        fx.file("beta.txt", size=4)
        fx.file("delta.C", size=5)
        fx.file("gamma.c", size=6)
        fx.file("notes.markdown", size=7)
        fx.file("README", size=8)
        fx.file("locked.txt", size=9)
        os.chmod(fx.path("locked.txt"), 0o444)  # read-only for the listing, whoever runs it
        fx.file(OMEGA_NAME.encode("latin-1").decode("utf-8"), size=10)
        fx.file("caf\u00e9.txt", size=11)
        with open(os.path.join(os.fsencode(fx.root), b"esc\x1bname.txt"), "wb") as f:
            f.write(b"x" * 12)
        with open(os.path.join(os.fsencode(fx.root), b"bad\xff.txt"), "wb") as f:
            f.write(b"x" * 13)
        os.symlink("nowhere", fx.path("dangling"))
        fx.file("sub/inner.txt")
        fx.file("sub/x.bak")
        fx.file("other/o.txt")
        fx.dir("src.old")
        # Distinct sizes and no folders: size orders that read order cannot sway.
        fx.file("sized/b.txt", size=10)
        fx.file("sized/C.TXT", size=20)
        fx.file("sized/a.c", size=30)
        fx.file("sized/d", size=40)
        fx.file("sized/e.h", size=5)

    @classmethod
    def tearDownClass(cls):
        cls.kova.cleanup()
        cls.fx.cleanup()

    def run_kova(self, args, cwd=None):
        status, out, err = self.kova.run(args, cwd=cwd or self.fx.root)
        self.assertEqual(err, "")
        return status, out

    def failure(self, args):
        """A run that fails: (status, its standard output, its message as text)."""
        status, out, err = self.kova.run(args, cwd=self.fx.root)
        return status, out, normalise(err.encode("utf-8"), self.fx.root) + "\n"

    def listing(self, args, cwd=None):
        status, out = self.run_kova(["-b"] + args, cwd)
        self.assertEqual(status, 0)
        return normalise(out, self.fx.root)

    ALL_FILES = [".hidden", "Alpha.TXT", "archive.tar.gz", BAD_NAME, "beta.txt", CAFE_NAME, "dangling",
                 "delta.C", ESC_NAME, "gamma.c", "locked.txt", "notes.markdown", "README", OMEGA_NAME]

    def test_plain_by_name_directories_first(self):
        expected = lines("other", "sized", "src.old", "sub", *present(*self.ALL_FILES))
        self.assertEqual(self.listing([]), expected)
        self.assertEqual(self.listing(["."]), expected)
        # A token that starts with '/' is a group of option letters, so the
        # POSIX build takes a full path only in another spelling.
        where = kova_e2e.wine_path(self.fx.root) if is_wine() else "../" + os.path.basename(self.fx.root)
        self.assertEqual(self.listing([where]), expected)
        self.assertEqual(self.listing(["*.*"]), expected)

    def test_control_and_invalid_bytes_reach_a_pipe_exactly(self):
        status, out = self.run_kova(["-b", "*name*"])
        self.assertEqual(status, 0)
        self.assertEqual(out.replace(b"\r\n", b"\n"), b"esc\x1bname.txt\n")
        status, out = self.run_kova(["-b", "bad*"])
        self.assertEqual(out.replace(b"\r\n", b"\n"), b"bad\xef\xbf\xbd.txt\n" if is_wine() else b"bad\xff.txt\n")
        status, out = self.run_kova(["-b", "*mega*"])
        self.assertEqual(out.replace(b"\r\n", b"\n"), b"\xce\xa9mega.txt\n")

    def test_prefix_and_suffix(self):
        expected = "".join("copy " + n + "\n" for n in
                           ["Alpha.TXT", BAD_NAME, "beta.txt", CAFE_NAME, ESC_NAME, "locked.txt", OMEGA_NAME])
        self.assertEqual(self.listing(["[copy ", "]", "*.txt"]), expected)
        self.assertEqual(self.listing(["[del \"", "]\" /q", "*.c"]), 'del "delta.C" /q\ndel "gamma.c" /q\n')

    def test_a_closed_standard_input_fails_nothing(self):
        # No keyboard means no pause, not a failed run.
        proc = subprocess.run(self.kova.command(["-p", "-b", "-s"]), cwd=self.fx.path("sized"),
                              env=self.kova.env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=60, preexec_fn=lambda: os.close(0))
        err = [line for line in proc.stderr.decode("utf-8", "replace").splitlines()
               if "Read access denied for device" not in line]
        self.assertEqual((proc.returncode, err), (0, []))
        self.assertEqual(normalise(proc.stdout, self.fx.root), lines("e.h", "b.txt", "C.TXT", "a.c", "d"))

    def test_sort_orders(self):
        sized = os.path.join(self.fx.root, "sized")
        self.assertEqual(self.listing(["-s"], sized), lines("e.h", "b.txt", "C.TXT", "a.c", "d"))
        self.assertEqual(self.listing(["-s", "-r"], sized), lines("d", "a.c", "C.TXT", "b.txt", "e.h"))
        self.assertEqual(self.listing(["-e"], sized), lines("d", "a.c", "e.h", "b.txt", "C.TXT"))
        self.assertEqual(self.listing(["-e", "-r"], sized), lines("C.TXT", "b.txt", "e.h", "a.c", "d"))
        self.assertEqual(self.listing(["-r"], sized), lines("e.h", "d", "C.TXT", "b.txt", "a.c"))
        self.assertEqual(self.listing(["-s", "-f"]),
                         lines(*[n for n in present("dangling", ".hidden", "Alpha.TXT", "archive.tar.gz",
                                                    "beta.txt", "delta.C", "gamma.c", "notes.markdown",
                                                    "README", "locked.txt", OMEGA_NAME, CAFE_NAME,
                                                    ESC_NAME, BAD_NAME)]))

    def test_reverse_keeps_directories_first(self):
        expected = lines("sub", "src.old", "sized", "other", *reversed(present(*self.ALL_FILES)))
        self.assertEqual(self.listing(["-r"]), expected)

    def test_directories_among_files_with_g(self):
        names = present(".hidden", "Alpha.TXT", "archive.tar.gz", BAD_NAME, "beta.txt", CAFE_NAME, "dangling",
                        "delta.C", ESC_NAME, "gamma.c", "locked.txt", "notes.markdown", "other", "README",
                        "sized", "src.old", "sub", OMEGA_NAME)
        self.assertEqual(self.listing(["-g"]), lines(*names))

    def test_by_extension(self):
        names = present("dangling", "notes.markdown", "other", "README", "sized", "sub", "delta.C", "gamma.c",
                        "archive.tar.gz", ".hidden", "src.old", "Alpha.TXT", BAD_NAME, "beta.txt", CAFE_NAME,
                        ESC_NAME, "locked.txt", OMEGA_NAME)
        dirs = [n for n in names if n in ("other", "sized", "sub", "src.old")]
        files = [n for n in names if n not in dirs]
        self.assertEqual(self.listing(["-e"]), lines(*dirs, *files))

    def test_files_only_and_attribute_filter(self):
        self.assertEqual(self.listing(["-f"]), lines(*present(*self.ALL_FILES)))
        # -a leaves out hidden (the dotfile) and read-only entries.
        shown = [n for n in self.ALL_FILES if n not in (".hidden", "locked.txt")]
        self.assertEqual(self.listing(["-a", "-f"]), lines(*present(*shown)))

    def test_exclusions(self):
        shown = [n for n in self.ALL_FILES if not n.lower().endswith((".txt", ".c"))]
        self.assertEqual(self.listing(["!*.txt", "!.c", "-f"]), lines(*present(*shown)))
        self.assertEqual(self.listing(["!.old", "!readme", "*.old"]), "")

    def test_two_directories_two_groups(self):
        self.assertEqual(self.listing(["sub", "other"]), "o.txt\n\ninner.txt\nx.bak\n")
        self.assertEqual(self.listing(["sub\\*.txt" if is_wine() else "sub/*.txt", "*.gz"]),
                         "archive.tar.gz\n\ninner.txt\n")

    def test_absolute_path(self):
        if is_wine():
            # On Windows '/' introduces options: /b is the batch letter.
            self.assertEqual(self.listing(["/b", "-b", "sub"]), "inner.txt\nx.bak\n")
        else:
            # Where '/' is the separator it begins a path, never options.
            self.assertEqual(self.listing([self.fx.path("sub")]), "inner.txt\nx.bak\n")
            self.assertEqual(self.listing([self.fx.path("sub") + "/*.txt"]), "inner.txt\n")

    def test_duplicate_filespecs(self):
        self.assertEqual(self.listing(["*.c", "*.*", "*.C"]), self.listing([]))
        self.assertEqual(self.listing(["*.C", "*.c"]), "delta.C\ngamma.c\n")
        twice = self.listing(["*", "*.c"])
        self.assertEqual(twice.count("gamma.c\n"), 2)

    def test_quotes_and_single_file(self):
        self.assertEqual(self.listing(['"sub"']), "inner.txt\nx.bak\n")
        self.assertEqual(self.listing(["beta.txt"]), "beta.txt\n")
        self.assertEqual(self.listing(["sub" + ("\\" if is_wine() else "/")]), "inner.txt\nx.bak\n")

    def test_star_dot(self):
        if is_wine():
            # wine's search lets "*." match every name; Windows keeps it to
            # names without a dot.
            expected = lines("other", "sized", "src.old", "sub", *present(*self.ALL_FILES))
        else:
            expected = lines("other", "sized", "sub", "dangling", "README")
        self.assertEqual(self.listing(["*."]), expected)

    def test_missing_file_is_status_2_with_the_full_path(self):
        # The message goes to standard error: a script made with -b > x.sh
        # must not carry it.
        self.assertEqual(self.failure(["-b", "nope.txt"]),
                         (2, b"", "<ROOT>/nope.txt: Invalid drive or path specified\n"))
        self.assertEqual(self.failure(["-b", "beta.txt", "nodir" + os.sep + "x"]),
                         (2, b"", "<ROOT>/nodir/x: Invalid drive or path specified\n"))

    def test_wildcard_in_a_missing_directory_is_an_invalid_path(self):
        self.assertEqual(self.failure(["-b", os.path.join("nodir", "*.txt")]),
                         (2, b"", "<ROOT>/nodir/*.txt: Invalid drive or path specified\n"))

    def test_directory_that_cannot_be_searched(self):
        # A path through a regular file is a directory no system can search.
        self.assertEqual(self.failure(["-b", os.path.join("beta.txt", "*")]),
                         (2, b"", "<ROOT>/beta.txt/*: Invalid drive or path specified\n"))
        self.assertEqual(self.failure(["-b", os.path.join("beta.txt", "x")]),
                         (2, b"", "<ROOT>/beta.txt/x: Invalid drive or path specified\n"))

    def test_limits(self):
        self.assertEqual(self.failure(["-b"] + ["*.%d" % i for i in range(21)]),
                         (2, b"", "*.20: Too many filespecs (at most 20)\n"))
        self.assertEqual(self.failure(["-b", "[" + "p" * 40]),
                         (2, b"", "Batch prefix too long (at most 39 characters)\n"))

    @unittest.skipIf(is_wine(), "the console tests cover the Windows build in a pty")
    def test_control_character_never_reaches_a_terminal_raw(self):
        cmd = "%s -b '*.txt'" % self.kova.exe
        proc = subprocess.run(["script", "-qec", cmd, "/dev/null"], cwd=self.fx.root, env=self.kova.env(),
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, timeout=60)
        self.assertEqual(proc.returncode, 0)
        screen = proc.stdout
        self.assertIn(b"esc?name.txt", screen)
        self.assertNotIn(b"esc\x1bname", screen)
        self.assertIn(b"\xce\xa9mega.txt", screen)

    @unittest.skipIf(is_wine(), "the console tests cover the Windows build in a pty")
    def test_message_echoing_the_filespec_never_reaches_a_terminal_raw(self):
        cmd = "%s -b 'x\x1b[2Jq'" % self.kova.exe
        proc = subprocess.run(["script", "-qec", cmd, "/dev/null"], cwd=self.fx.root, env=self.kova.env(),
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, timeout=60)
        self.assertIn(b"x?[2Jq: Invalid drive or path specified", proc.stdout)
        self.assertNotIn(b"\x1b[2J", proc.stdout)

    def test_reader_gone_ends_the_run(self):
        # With SIGPIPE ignored (or on Windows, which has none) a closed pipe
        # must end the listing, not let it run on for nobody.
        fx = Fixture()
        self.addCleanup(shutil.rmtree, fx.root, True)
        for i in range(3000):
            fx.file("%s%05d.dat" % ("n" * 60, i))
        proc = subprocess.Popen(self.kova.command(["-b"]), cwd=fx.root, env=self.kova.env(),
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
        first = proc.stdout.readline()
        proc.stdout.close()
        self.assertEqual(proc.wait(timeout=60), 1)
        self.assertTrue(first.startswith(b"n" * 60), first)


if __name__ == "__main__":
    kova_e2e.main()
