"""Folders that cannot be read, on the real binary: a folder others may not
open, a chain of folders deeper than the path limit, and a pattern in a
folder that is not there. None of them may pass for an empty folder."""

import os
import subprocess
import unittest

import kova_e2e
from kova_e2e import Fixture, Kova, is_wine, normalise


def as_another_user():
    """Permission bits bind a user other than root: run as nobody then."""
    if os.geteuid() == 0:
        os.setgroups([])
        os.setgid(65534)
        os.setuid(65534)


def make_chain(root, levels):
    """levels nested folders named c, each with a one-byte file, built
    relative to an open folder so no path grows past the limit."""
    fd = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
    try:
        for _ in range(levels):
            os.mkdir("c", dir_fd=fd)
            with open(os.open("f", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd), "wb") as f:
                f.write(b"x")
            inner = os.open("c", os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
            os.close(fd)
            fd = inner
    finally:
        os.close(fd)


def remove_chain(root):
    """Takes the chain apart from the top, lifting what lies below each
    level into its place, so no path ever grows long."""
    top = os.path.join(root, "c")
    lifted = os.path.join(root, "lifted")
    while os.path.isdir(top):
        below = os.path.join(top, "c")
        has_below = os.path.isdir(below)
        if has_below:
            os.rename(below, lifted)
        for name in os.listdir(top):
            os.unlink(os.path.join(top, name))
        os.rmdir(top)
        if has_below:
            os.rename(lifted, top)


class UnreadableFolders(unittest.TestCase):
    def setUp(self):
        # Clean-ups run last added first: a test's own (the chain) before these.
        self.kova = Kova()
        self.addCleanup(self.kova.cleanup)
        self.fx = Fixture()
        self.addCleanup(self.fx.cleanup)

    def run_kova(self, args, preexec_fn=None, env=None):
        proc = subprocess.run(self.kova.command(args), cwd=self.fx.root, env=self.kova.env(env),
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=120, preexec_fn=preexec_fn)
        err = "\n".join(line for line in proc.stderr.decode("utf-8", "replace").splitlines()
                        if "Read access denied for device" not in line)
        return proc.returncode, normalise(proc.stdout, self.fx.root), normalise(err.encode("utf-8"), self.fx.root)

    @unittest.skipIf(is_wine(), "the Windows build runs as the prefix's owner; its access checks are wine's")
    def test_a_closed_folder_is_named_with_its_cause_and_ends_with_one(self):
        self.fx.file("closed/secret", size=5)
        self.fx.file("open/a.txt", size=1)
        cfg = self.fx.dir("cfg")
        for d in (self.fx.root, cfg):
            os.chmod(d, 0o777)
        os.chmod(self.fx.path("closed"), 0)
        env = {"XDG_CONFIG_HOME": cfg, "HOME": cfg}
        status, out, err = self.run_kova(["-b", "closed"], as_another_user, env)
        self.assertEqual((status, out, err), (1, "", "<ROOT>/closed: Permission denied"))
        status, out, err = self.run_kova(["-p", "-1", "closed"], as_another_user, env)
        self.assertEqual(status, 1)
        self.assertNotIn("No matching files found.", out)
        self.assertEqual(err, "<ROOT>/closed: Permission denied")
        # The tree reads on, counts the folder and keeps its status.
        status, out, err = self.run_kova(["-p", "-d"], as_another_user, env)
        self.assertEqual((status, err), (0, ""))
        self.assertTrue(out.endswith("\n1 folder could not be read: 1 access denied\n"), out)

    def test_a_chain_past_the_path_limit_is_counted(self):
        # Past 4,096 bytes natively (two a level), past 260 characters on
        # Windows: either way one folder is never entered.
        make_chain(self.fx.root, 2100)
        self.addCleanup(remove_chain, self.fx.root)
        status, out, err = self.run_kova(["-p", "-d"])
        self.assertEqual((status, err), (0, ""))
        self.assertTrue(out.endswith("\n1 folder could not be read: 1 past the path limit\n"), out[-300:])

    def test_a_pattern_in_a_missing_folder_is_an_invalid_path(self):
        self.fx.file("beta.txt", size=1)
        for filespec, shown in ((os.path.join("nosuch", "*.c"), "<ROOT>/nosuch/*.c"),
                            (os.path.join("beta.txt", "*"), "<ROOT>/beta.txt/*")):
            status, out, err = self.run_kova(["-b", filespec])
            self.assertEqual((status, out, err), (2, "", shown + ": Invalid drive or path specified"), filespec)
        # A pattern that matches nothing in a folder that is there is no error.
        self.assertEqual(self.run_kova(["-b", "*.zzz"]), (0, "", ""))


if __name__ == "__main__":
    kova_e2e.main()
