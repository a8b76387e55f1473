"""Names in every script on both builds: one fixture of folder and file
names in Latin-1, Greek, CJK, emoji and ASCII mixed with them, made from
here so that wine sees the same bytes. Both builds print the same text for
it (one golden text each), a redirected output is UTF-8 from its first byte
to its last, and no name shows as '?' or U+FFFD. On a console (tmux) the
names show whole, whether the console keeps its code page or is switched
to UTF-8 for them."""

import os
import re
import unittest

import kova_e2e
from kova_e2e import END, Fixture, Kova, Terminal, is_wine, wine_path
from test_listing import Volume

TIME = 1767225600  # Jan 01, 2026 00:00:00 UTC

# Names a code page 437 console holds (no switch to UTF-8 for them), and
# names it does not: above U+00FF first, or later after ASCII or Latin-1.
HELD = ["caf\u00e9.txt", "na\u00efve", "\u00c4rger.c"]
FILES = HELD + ["\u03a9mega.txt", "\u03b1\u03b2\u03b3.h", "x\u03a9", "\u65e5\u672c\u8a9e.txt", "a\u65e5b",
                "\U0001f600.txt", "x\U0001f600", "\u03a9\u20ac", "\u65e5x", "\u00f8.txt"]
# Folders and what they hold ("/" ends a folder).
FOLDERS = {
    "ab\u65e5": ["sub/"],
    "a\u00ef\u65e5": ["sub/", "f"],
    "x\U0001f600d": ["f", "g"],
    "mix\u65e5\u672c": ["deep/", "deep/h"],
    "na\u00efve\u65e5": [],
    "plain": ["p"],
}

GOLDEN_B = """\
ab\u65e5
a\u00ef\u65e5
mix\u65e5\u672c
na\u00efve\u65e5
plain
x\U0001f600d
a\u65e5b
caf\u00e9.txt
na\u00efve
x\u03a9
x\U0001f600
\u00c4rger.c
\u00f8.txt
\u03a9mega.txt
\u03a9\u20ac
\u03b1\u03b2\u03b3.h
\u65e5x
\u65e5\u672c\u8a9e.txt
\U0001f600.txt
"""

GOLDEN_4 = """\
 KOVA.EXE, Version 2.62 

Directory of <ROOT>/ Volume label is <LABEL>
\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2564\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2564\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2564\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550
 [DIR] ab\u65e5        \u2502 [DIR] x\U0001f600d        \u2502     0 x\U0001f600         \u2502     0 \u03b1\u03b2\u03b3.h       
 [DIR] a\u00ef\u65e5        \u2502     0 a\u65e5b        \u2502     0 \u00c4rger.c     \u2502     0 \u65e5x         
 [DIR] mix\u65e5\u672c     \u2502     0 caf\u00e9.txt    \u2502     0 \u00f8.txt       \u2502     0 \u65e5\u672c\u8a9e.txt  
 [DIR] na\u00efve\u65e5     \u2502     0 na\u00efve       \u2502     0 \u03a9mega.txt   \u2502     0 \U0001f600.txt      
 [DIR] plain       \u2502     0 x\u03a9          \u2502     0 \u03a9\u20ac          \u2502                   

19 files total 0 bytes, using 0 bytes of disk space.
<DISK>
"""

TREE_HEAD = """\
 KOVA.EXE, Version 2.62 
Directory of <ROOT>/ Volume label is <LABEL>
\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2564\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2564\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550
"""

GOLDEN_D2_ROWS = """\
<NAME>                           13  \u2502        6             18  \u2502         9
\u251cab\u65e5                                \u2502                       0  \u2502         1
\u2502\u2514sub                                \u2502                       0  \u2502         0
\u251ca\u00ef\u65e5                                \u2502                       1  \u2502         1
\u2502\u2514sub                                \u2502                       0  \u2502         0
\u251cmix\u65e5\u672c                          0  \u2502        1              1  \u2502         1
\u2502\u2514deep                               \u2502                       1  \u2502         0
\u251cna\u00efve\u65e5                             \u2502                       0  \u2502         0
\u251cplain                               \u2502                       1  \u2502         0
\u2514x\U0001f600d                                \u2502                       2  \u2502         0
"""


def make_fixture(fx):
    for name in FILES:
        fx.file(name, mtime=TIME)
    for folder, items in FOLDERS.items():
        fx.dir(folder)
        for item in items:
            if item.endswith("/"):
                fx.dir(os.path.join(folder, item))
            else:
                fx.file(os.path.join(folder, item), mtime=TIME)
    for path, dirs, _ in os.walk(fx.root, topdown=False):
        for d in dirs:
            os.utime(os.path.join(path, d), (TIME, TIME))


def normalised(text, root):
    """One text for both builds: the fixture's root as <ROOT> with '/'
    below it, one blank before the label, the machine's figures as
    placeholders."""
    for form in (wine_path(root), os.path.abspath(root)):
        text = text.replace(form, "<ROOT>")
    text = re.sub(r"(?m)^(Directory of <ROOT>)(\S*)", lambda m: m.group(1) + m.group(2).replace("\\", "/"), text)
    text = re.sub(r"(?m)^(Directory of \S+) +Volume label is .*$", r"\1 Volume label is <LABEL>", text)
    text = re.sub(r"(?m)^Disk capacity = .*$", "<DISK>", text)
    return re.sub(r"(?m)^" + re.escape(os.path.basename(root)) + r" +", lambda m: "<NAME>" + " " * (len(m.group(0)) - 6),
                  text)


class Redirected(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.kova = Kova()
        cls.fx = Fixture()
        make_fixture(cls.fx)
        cls.volume = Volume(cls.fx.root)

    @classmethod
    def tearDownClass(cls):
        cls.fx.cleanup()
        cls.kova.cleanup()

    def run_kova(self, args, cwd=None, env=None):
        status, out, err = self.kova.run(args, cwd=cwd or self.fx.root, env=env)
        self.assertEqual(status, 0, err)
        # One encoding from the first byte to the last: all of it UTF-8.
        text = out.replace(b"\r\n", b"\n").decode("utf-8")
        self.assertNotIn("\ufffd", text)
        self.assertNotIn("?", text)
        return normalised(text, self.fx.root)

    def test_both_builds_print_the_same_names_counts_and_totals(self):
        self.assertEqual(self.run_kova(["-b"]), GOLDEN_B)
        self.assertEqual(self.run_kova(["-4"]), GOLDEN_4)
        d2 = self.run_kova(["-d2"])
        self.assertTrue(d2.startswith(TREE_HEAD), d2)
        self.assertIn(GOLDEN_D2_ROWS, d2)

    def test_one_column_and_the_tree_of_sizes_name_every_entry(self):
        one = self.run_kova(["-1"])
        for name in FILES:
            self.assertIn("     0 a_____ Jan 01, 2026 00:00:00 %s\n" % name, one)
        for folder in FOLDERS:
            self.assertIn("     _d____ Jan 01, 2026 00:00:00 %s\n" % folder, one)
        self.assertIn("19 files total 0 bytes", one)
        tree = self.run_kova(["-d"])
        cluster = self.volume.cluster
        # Every folder below the root is read: its own disk space, and the
        # root's total of ten folders.
        rows = re.findall(r"(?m)^[\u251c\u2514\u2502 ]+(\S+) .*\u2502 +[\d,]+ *$", tree)
        self.assertEqual(sorted(rows), sorted(list(FOLDERS) + ["sub", "sub", "deep"]), tree)
        self.assertRegex(tree, r"(?m)^<NAME> .*\u2502 +%s$" % re.escape("{:,}".format(10 * cluster)))

    def test_a_folder_named_in_any_script_is_reached_from_every_source(self):
        folder = "mix\u65e5\u672c"
        rows = "\u2514deep"
        # The current folder, a full path, the environment variable.
        here = self.run_kova(["-d2", "."], cwd=self.fx.path(folder))
        self.assertIn("Directory of <ROOT>/%s/ Volume" % folder, here)
        self.assertIn(rows, here)
        full = wine_path(self.fx.path(folder)) if is_wine() else self.fx.path(folder)
        self.assertIn(rows, self.run_kova(["-d2", full]))
        self.assertEqual(self.run_kova([], env={"kova": "-b " + folder}), "deep\n")
        self.assertEqual(self.run_kova(["-b", "*\u65e5*"]),
                         "ab\u65e5\na\u00ef\u65e5\nmix\u65e5\u672c\nna\u00efve\u65e5\na\u65e5b\n\u65e5x\n\u65e5\u672c\u8a9e.txt\n")

    def test_a_second_report_writes_its_frames_as_the_first(self):
        out = self.run_kova(["-d", "plain", "a\u00ef\u65e5"])
        self.assertEqual(out.count(TREE_HEAD.split("\n")[2]), 2, out)


def on_screen(text):
    """What a terminal shows of text: wine's console draws each half of a
    surrogate pair alone, as U+FFFD (its own command shell's listing shows
    the same); Windows and the native build show the character."""
    if is_wine():
        return "".join("\ufffd\ufffd" if ord(c) > 0xFFFF else c for c in text)
    return text


class OnAConsole(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.kova = Kova()
        cls.fx = Fixture()
        make_fixture(cls.fx)
        for name in HELD:
            cls.fx.file(os.path.join("held", name), mtime=TIME)
        # A name of the longest length, all of it in the code page.
        cls.fx.file(os.path.join("held", "\u00e9" * 127), mtime=TIME)
        cls.term = Terminal(cls.kova, "names")

    @classmethod
    def tearDownClass(cls):
        cls.term.close()
        cls.fx.cleanup()
        cls.kova.cleanup()

    def shown(self, args, cols=100, stdout=None):
        w = self.term.start(args, cwd=self.fx.root, rows=40, cols=cols, stdout=stdout)
        s = w.finished()
        self.assertEqual(w.status(), 0)
        return s.text().split(END)[0]

    def test_names_show_whole_in_the_consoles_code_page_and_after_a_switch(self):
        held = self.shown(["-1", "-p", "held"])
        for name in HELD:
            self.assertIn(" %s\n" % name, held)
        self.assertIn(" " + "\u00e9" * 127 + "\u2550", held.replace("\n", ""))
        every = self.shown(["-1", "-p"])
        for name in FILES + list(FOLDERS):
            self.assertIn(" %s\n" % on_screen(name), every)
        for text in (held, every):
            self.assertNotIn("\ufffd", text.replace(on_screen("\U0001f600"), ""))
            self.assertNotIn("?", text)
            self.assertEqual(len(re.findall(r"(?m)^\u2550{20}", text)), 2, text)

    def test_batch_lines_and_four_columns_on_the_console(self):
        # Batch lines are plain text on the console, cells are drawn: both
        # reach it in its code page or after the switch.
        batch = self.shown(["-b"])
        for name in FILES + list(FOLDERS):
            self.assertIn("\n%s\n" % on_screen(name), "\n" + batch)
        cells = self.shown(["-4", "-p"])
        for name in FILES + list(FOLDERS):
            # The last cell of a row may end the row (wine draws no
            # trailing blank).
            self.assertRegex(cells, r"(?m) %s( |$)" % re.escape(on_screen(name)))
        for text in (batch, cells):
            self.assertNotIn("\ufffd", text.replace(on_screen("\U0001f600"), ""))
            self.assertNotIn("?", text)

    def test_the_tree_counts_every_folder_on_the_console(self):
        tree = self.shown(["-d2", "-p"], cols=80)
        self.assertNotIn("\ufffd", tree.replace(on_screen("\U0001f600"), ""))
        for row in GOLDEN_D2_ROWS.split("\n")[1:]:
            self.assertIn(on_screen(row), tree)

    def test_output_redirected_from_a_console_is_one_encoding(self):
        # A console is there (its code page 437 under wine), output goes to
        # a file: the names that would switch the console change nothing.
        out = os.path.join(self.kova.home, "two-reports.txt")
        self.shown(["-d", "held", "a\u00ef\u65e5"], stdout=out)
        with open(out, "rb") as f:
            text = f.read().decode("utf-8")
        self.assertEqual(text.count(TREE_HEAD.split("\n")[2]), 2, text)
        self.assertNotIn("?", text)


if __name__ == "__main__":
    kova_e2e.main()
