"""The two long option words, --help and --version, on the real binary:
each shows the screen of its short letter; every other word that begins
with two dashes is still a group of option letters, the second dash
skipped like any character that is no option."""

import unittest

import kova_e2e
from kova_e2e import Fixture, Kova


class LongOptions(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.kova = Kova()
        cls.fx = Fixture()
        cls.fx.file("b.txt", size=20)
        cls.fx.file("a.c", size=30)
        cls.fx.file("c.h", size=10)

    @classmethod
    def tearDownClass(cls):
        cls.kova.cleanup()
        cls.fx.cleanup()

    def output(self, args):
        status, out, err = self.kova.run(args, cwd=self.fx.root)
        self.assertEqual((status, err), (0, ""), args)
        return out

    # (words given, words that must print the same)
    SAME = [
        (["--help"], ["-?"]),
        (["--version"], ["-v"]),
        (["-b", "--help"], ["-b", "-?"]),  # no banner, the help text still
        (["--version", "--help"], ["-?"]),  # help wins, as with -v -?
        # Near misses are letters: h, e, l, p then s sorts by size.
        (["-b", "--helps"], ["-b", "-s"]),
        (["-b", "--HELP"], ["-b"]),  # upper-case letters are no options
        (["-b", "--help=1"], ["-b", "-help=1"]),
        (["-b", "--"], ["-b"]),
        (["--versions"], ["-v"]),  # v is the about screen, s sorts
    ]

    def test_long_words_and_near_misses(self):
        for given, same in self.SAME:
            with self.subTest(given=given):
                self.assertEqual(self.output(given), self.output(same))

    def test_the_screens_themselves(self):
        help_text = self.output(["--help"]).replace(b"\r\n", b"\n").decode("latin-1")
        self.assertIn("   -?       Display HELP screen.\n", help_text)
        about = self.output(["--version"]).replace(b"\r\n", b"\n").decode("latin-1")
        self.assertIn("KOVA 2.62", about)
        self.assertNotIn("USAGE", about)
        # The near miss really lists: by size, smallest first.
        self.assertEqual(self.output(["-b", "--helps"]).replace(b"\r\n", b"\n"), b"c.h\nb.txt\na.c\n")


if __name__ == "__main__":
    kova_e2e.main()
