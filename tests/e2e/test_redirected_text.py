"""What a report sent to a file or pipe may hold: the names' control
characters shown as '?' as on a terminal (a pipe is often read on one, by
cat or less), one row per line whatever a name holds; only batch lines keep
a name's bytes, for scripts."""

import os
import unittest

import kova_e2e
from kova_e2e import Fixture, Kova, is_wine

TITLE = b"\x1b]0;HACKED\x07.txt"  # sets a terminal's title
SPLIT = b"new\nline"  # a folder whose name would split its row


@unittest.skipIf(is_wine(), "Windows names cannot hold control characters: wine maps them to others")
class HostileNamesRedirected(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.kova = Kova()
        cls.fx = Fixture()
        root = os.fsencode(cls.fx.root)
        with open(os.path.join(root, TITLE), "wb") as f:
            f.write(b"x")
        os.mkdir(os.path.join(root, SPLIT))
        with open(os.path.join(root, SPLIT, b"f"), "wb") as f:
            f.write(b"yy")
        # Its target line names the hostile file.
        os.symlink(TITLE, os.path.join(root, b"ln"))

    @classmethod
    def tearDownClass(cls):
        cls.fx.cleanup()
        cls.kova.cleanup()

    def run_kova(self, *args):
        status, out, err = self.kova.run(["-p"] + list(args), cwd=self.fx.root)
        self.assertEqual(status, 0, err)
        return out

    def test_reports_show_controls_as_question_marks(self):
        for args in (["-1"], ["-2"], ["-4"], ["-6"], ["-m"], ["-d"], ["-d2"], ["-d3"]):
            with self.subTest(args=args):
                out = self.run_kova(*args)
                self.assertFalse(any(b < 0x20 and b != 0x0A for b in out), out)
                self.assertIn(b"new?line", out)
                self.assertNotIn(b"\nline", out)
                if not args[0].startswith("-d"):  # the tree shows folders only
                    self.assertIn(b"?]0;HACKED?.txt", out)
        self.assertIn(b"=====> " + os.fsencode(self.fx.root) + b"/?]0;HACKED?.txt", self.run_kova("-1"))

    def test_batch_lines_keep_the_bytes(self):
        out = self.run_kova("-b")
        self.assertIn(TITLE + b"\n", out)
        self.assertIn(SPLIT + b"\n", out)


if __name__ == "__main__":
    kova_e2e.main()
