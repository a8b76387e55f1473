"""Tree reports of the real binary on a real folder, redirected (80
columns): the three modes in box-drawing glyphs and in plain characters,
the depth limit, several filespecs, a link that leads back up the tree,
and the same report from one thread and from many.

One golden text serves both builds: both write their frames in UTF-8 when
redirected. The volume figures belong to the
machine and are checked against what the platform reports, then shown as
placeholders."""

import os
import random
import re
import unittest

import kova_e2e
from kova_e2e import Fixture, Kova, is_wine, wine_path
from test_listing import Volume, figure

LONG = "a_directory_with_a_rather_long_name_40xx"

GOLDEN_D_PLAIN = """\
 KOVA.EXE, Version 2.62 
Directory of <ROOT>/ Volume label is <LABEL>
=========================+=======================+=============================
                         |   size of requested   |    total size,  including
                         |       directory       |     lower subdirectories
                         +-----------+-----------+--------------+--------------
Subdirectory names       |  in bytes | disk space|   in bytes   |  disk space
=========================+===========+===========+==============+==============
<NAME>                            123|      8,192         10,220|        53,248
+_build                              |                         0|         4,096
+a_directory_with_a_rather_long_name_40xx                       |
+                                    |                         0|         4,096
+alpha                          6,000|     16,384         10,097|        32,768
|+deep                               |                     4,097|        12,288
|\\loop                               |                         0|         4,096
\\Beta                                |                         0|         4,096
=====================================+==========================+==============
Disk capacity = <TOTAL> bytes; Free disk space = <FREE> bytes
"""

GOLDEN_D2_PLAIN = """\
 KOVA.EXE, Version 2.62 
Directory of <ROOT>/ Volume label is <LABEL>
=========================+=======================+=============================
                         | files and directories |   files and directories 
                         | in current directory  | in current and lower dirs
                         +-----------+-----------+--------------+--------------
Subdirectory names       |    files  |directories|       files  | directories
=========================+===========+===========+==============+==============
<NAME>                            1  |        4              5  |         6
+_build                              |                       1  |         0
+a_directory_with_a_rather_long_name_40xx                       |
+                                    |                       0  |         0
+alpha                            2  |        2              3  |         2
|+deep                               |                       1  |         0
|\\loop                               |                       0  |         0
\\Beta                                |                       0  |         0
=====================================+==========================+==============
Disk capacity = <TOTAL> bytes; Free disk space = <FREE> bytes
"""

GOLDEN_D3_GLYPHS = """\
 KOVA.EXE, Version 2.62 
Directory of <ROOT>/ Volume label is <LABEL>
\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2564\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2564\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550
                         \u2502 files and directories \u2502    files and directories
                         \u2502   cumulative counts   \u2502       cumulative sizes   
                         \u251c\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u252c\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u253c\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u252c\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500
Subdirectory names       \u2502    files  \u2502directories\u2502  disk space  \u2502  disk space
\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2567\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u256a\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2567\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u256a\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550
<NAME>                            5  \u2502        6           8,192 \u2502        53,248
\u251c_build                           1  \u2502        0           4,096 \u2502         4,096
\u251ca_directory_with_a_rather_long_name_40xx                       \u2502
\u251c                                 0  \u2502        0           4,096 \u2502         4,096
\u251calpha                            3  \u2502        2          16,384 \u2502        32,768
\u2502\u251cdeep                            1  \u2502        0          12,288 \u2502        12,288
\u2502\u2514loop                            0  \u2502        0           4,096 \u2502         4,096
\u2514Beta                             0  \u2502        0           4,096 \u2502         4,096
\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2567\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2567\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550
Disk capacity = <TOTAL> bytes; Free disk space = <FREE> bytes
"""

# Two filespecs, megabytes, one level: the second report below a banner of
# its own, the rows below the first level hidden.
GOLDEN_TWO_S2_LIMIT = """\
 KOVA.EXE, Version 2.62 
Directory of <ROOT>/ Volume label is <LABEL>
=========================+=======================+=============================
                         |   size of requested   |    total size,  including
                         |       directory       |     lower subdirectories
                         +-----------+-----------+--------------+--------------
Subdirectory names       |  in bytes | disk space|   in bytes   |  disk space
=========================+===========+===========+==============+==============
<NAME>                             0M|         0M             0M|            0M
+_build                              |                        0M|            0M
+a_directory_with_a_rather_long_name_40xx                       |
+                                    |                        0M|            0M
+alpha                             0M|         0M             0M|            0M
\\Beta                                |                        0M|            0M
=====================================+==========================+==============
Disk capacity = <TOTAL> bytes; Free disk space = <FREE> bytes
 KOVA.EXE, Version 2.62 
Directory of <ROOT>/alpha/ Volume label is <LABEL>
=========================+=======================+=============================
                         |   size of requested   |    total size,  including
                         |       directory       |     lower subdirectories
                         +-----------+-----------+--------------+--------------
Subdirectory names       |  in bytes | disk space|   in bytes   |  disk space
=========================+===========+===========+==============+==============
alpha                              0M|         0M             0M|            0M
+deep                                |                        0M|            0M
\\loop                                |                        0M|            0M
=====================================+==========================+==============
Disk capacity = <TOTAL> bytes; Free disk space = <FREE> bytes
"""


class Tree(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.kova = Kova()
        fx = cls.fx = Fixture()
        fx.file("top.txt", size=123)
        fx.file("alpha/a1", size=1000)
        fx.file("alpha/a2", size=5000)
        fx.file("alpha/deep/d1", size=4097)
        fx.file("_build/x", size=0)
        fx.dir("Beta")
        fx.dir(LONG)
        # A link back up the tree: one directory, never entered.
        os.symlink("..", fx.path("alpha/loop"))
        cls.volume = Volume(fx.root)

    @classmethod
    def tearDownClass(cls):
        cls.fx.cleanup()
        cls.kova.cleanup()

    def decode(self, out):
        out = out.replace(b"\r\n", b"\n")
        return out.decode("utf-8")

    def normalised(self, text, root):
        lines = []
        for line in text.split("\n"):
            m = re.match(r"Directory of (\S+?)( *)Volume label is (.*)$", line)
            if m:
                # The label shares the line when it fits; the padding then
                # ends the line one column short of the edge.
                self.assertEqual(len(line), 79, line)
                self.check_label(m.group(3))
                line = "Directory of %s Volume label is <LABEL>" % m.group(1)
            m = re.match(r"Disk capacity = ([\d,]+) bytes; Free disk space = ([\d,]+) bytes$", line)
            if m:
                self.assertEqual(figure(m.group(1)), self.volume.total)
                self.assertLess(abs(figure(m.group(2)) - self.volume.free), 2 ** 30)
                line = "Disk capacity = <TOTAL> bytes; Free disk space = <FREE> bytes"
            # The root's row: its name is the fixture's, of any length.
            name = os.path.basename(root)
            m = re.match(re.escape(name) + r"( +)(?=\S)", line)
            if m:
                line = "<NAME>" + " " * (len(m.group(0)) - 6) + line[len(m.group(0)):]
            lines.append(line)
        text = "\n".join(lines)
        for form in (wine_path(root), os.path.abspath(root)):
            text = text.replace(form, "<ROOT>")
        return re.sub(r"(?m)^(Directory of <ROOT>)(\S*)", lambda m: m.group(1) + m.group(2).replace("\\", "/"), text)

    def check_label(self, label):
        if self.volume.labels is not None:
            self.assertIn(label, self.volume.labels)
        else:
            self.assertTrue(label)

    def run_kova(self, *args, env=None, root=None):
        root = root or self.fx.root
        status, out, err = self.kova.run(list(args), cwd=root, env=env)
        self.assertEqual(status, 0, err)
        return self.decode(out)

    def test_reports_of_the_three_modes(self):
        if self.volume.cluster != 4096:
            self.skipTest("the golden figures take 4096-byte clusters")
        for args, golden in [(["-d", "-j"], GOLDEN_D_PLAIN), (["-d2", "-j"], GOLDEN_D2_PLAIN), (["-d3"], GOLDEN_D3_GLYPHS),
                             (["-d", "-j", "-S2", "-,", ".", "alpha"], GOLDEN_TWO_S2_LIMIT)]:
            with self.subTest(args=args):
                self.assertEqual(self.normalised(self.run_kova(*args), self.fx.root), golden)

    def test_nothing_but_the_report_reaches_a_file(self):
        text = self.run_kova("-d", "-j")
        self.assertNotIn("wait;", text)
        self.assertNotIn("\r", text)

    def test_size_order_and_its_reverse(self):
        rows = lambda text: [n for n in (re.split(r"\W", line[1:])[0] for line in text.split("\n") if line[:1] in "+\\") if n]
        # alpha holds the most; the rest tie at one cluster each.
        self.assertEqual(rows(self.run_kova("-d", "-j", "-s", "-r"))[0], "alpha")
        self.assertEqual(rows(self.run_kova("-d", "-j", "-s"))[-1], "alpha")


class WideNames(unittest.TestCase):
    """Folders whose names the Windows build cannot spell in its ANSI code
    page: a first character above U+00FF (shown in UTF-8) and a CJK
    character behind a u-umlaut (shown with a lost character). Their sizes
    and counts are read like any other folder's, on one thread and many."""

    ZHUK = "\u0436\u0443\u043a"
    # Each folder's own figures, told apart by them whatever a build shows
    # of its name: files and directories below it, and the clusters they take.
    EXPECTED = {
        ZHUK: (3, 1, 6),              # two files, and a subfolder with one
        "\u00fc\u4e2d": (2, 0, 3),
        "\u00fc": (1, 0, 2),
        "plain": (0, 0, 1),
        "\u0432": (1, 0, 2),         # the subfolder of ZHUK
    }

    @classmethod
    def setUpClass(cls):
        cls.kova = Kova()
        fx = cls.fx = Fixture()
        fx.file(cls.ZHUK + "/a", size=1000)
        fx.file(cls.ZHUK + "/b", size=4097)
        fx.file(cls.ZHUK + "/\u0432/c", size=1)
        fx.file("\u00fc\u4e2d/d", size=300)
        fx.file("\u00fc\u4e2d/e", size=1)
        fx.file("\u00fc/f", size=50)
        fx.dir("plain")
        cls.volume = Volume(fx.root)

    @classmethod
    def tearDownClass(cls):
        cls.fx.cleanup()
        cls.kova.cleanup()

    def report(self, threads):
        status, out, err = self.kova.run(["-d3", "-j"], cwd=self.fx.root, env={"KOVA_THREADS": threads})
        self.assertEqual(status, 0, err)
        return re.sub(rb"Free disk space = [\d,]+", b"", out.replace(b"\r\n", b"\n"))

    def test_folders_of_any_name_are_counted(self):
        out = self.report("1")
        self.assertEqual(self.report("8"), out)
        cluster = self.volume.cluster
        rows = {}
        for line in out.split(b"\n"):
            # A row below the root: the tree's marks, the name, then the
            # cumulative files and directories, own and cumulative disk space.
            m = re.match(rb"[+|\\ ]+(\S+) +([\d,]+) +\| +([\d,]+) +([\d,]+) +\| +([\d,]+)$", line)
            if m:
                rows[m.group(1)] = tuple(figure(g.decode()) for g in m.group(2, 3, 5))
        expected = sorted((f, d, c * cluster) for f, d, c in self.EXPECTED.values())
        self.assertEqual(sorted(rows.values()), expected, out.decode("latin-1"))
        # A name held in UTF-8 is shown in UTF-8 by both builds.
        self.assertEqual(rows.get(self.ZHUK.encode()), (3, 1, 6 * cluster), out.decode("latin-1"))


class Threads(unittest.TestCase):
    """A wider tree read by one thread and by many gives the same bytes."""

    @classmethod
    def setUpClass(cls):
        cls.kova = Kova()
        fx = cls.fx = Fixture()
        rnd = random.Random(7)
        for a in range(12):
            for b in range(rnd.randrange(1, 8)):
                for c in range(rnd.randrange(0, 6)):
                    d = "L%02d/M%d/N%d" % (a, b, c)
                    fx.dir(d)
                    for f in range(rnd.randrange(0, 5)):
                        fx.file("%s/f%d" % (d, f), size=rnd.randrange(0, 100000))

    @classmethod
    def tearDownClass(cls):
        cls.fx.cleanup()
        cls.kova.cleanup()

    def test_one_thread_and_many_give_the_same_report(self):
        outs = []
        for threads in ("1", "8", ""):
            status, out, err = self.kova.run(["-d3", "-s"], cwd=self.fx.root, env={"KOVA_THREADS": threads})
            self.assertEqual(status, 0, err)
            outs.append(re.sub(rb"Free disk space = [\d,]+", b"", out))
        self.assertEqual(outs[1], outs[0])
        self.assertEqual(outs[2], outs[0])
        self.assertGreater(outs[0].count(b"\n"), 100)


if __name__ == "__main__":
    kova_e2e.main()
