"""Listings of the real binary on a real folder, redirected (80 columns):
every cell format, the arrangements, the header and footer in full and
minimized, sizes, attributes and file times.

One golden text serves both builds. The volume figures (label, capacity,
free space, cluster size) belong to the machine: each run checks them
against what the platform reports and then shows them as placeholders."""

import calendar
import os
import re
import time
import unittest

import kova_e2e
from kova_e2e import Fixture, Kova, is_wine, normalise


def ts(y, mo, d, h, mi, s):
    return calendar.timegm((y, mo, d, h, mi, s, 0, 0, 0))


# name: (size, mtime)
FILES = {
    "alpha.txt": (1234, ts(2025, 1, 2, 3, 4, 5)),
    "beta.c": (999999, ts(2026, 12, 31, 23, 59, 59)),
    "gamma.h": (1000000, ts(2001, 9, 10, 11, 12, 13)),
    "delta.txt": (100000000, ts(1999, 7, 8, 9, 10, 11)),
    "readme": (0, ts(2026, 3, 4, 5, 6, 7)),
    "zeta.c": (4097, ts(2020, 2, 29, 12, 0, 0)),
    "sub/inner.txt": (10, ts(2026, 3, 4, 5, 6, 7)),
}
SUB_TIME = ts(2024, 6, 15, 8, 30, 0)
ACCESS_TIME = ts(2022, 5, 6, 7, 8, 9)

# The line-drawing characters as both builds write them redirected: UTF-8.
FRAMES = {"\u2550": "=", "\u2502": "|", "\u2564": "T", "\u2567": "B"}


def cluster_rounded(sizes, cluster):
    return sum((s + cluster - 1) // cluster * cluster for s in sizes)


class Volume:
    """What the platform says of the fixture's volume."""

    def __init__(self, root):
        st = os.statvfs(root)
        self.total = st.f_blocks * st.f_frsize
        if is_wine():
            # wine's drives report the host's totals with what df calls
            # available as free, no label and 4096-byte clusters.
            self.free = st.f_bavail * st.f_frsize
            self.cluster = 4096
            self.labels = {"undefined"}
        else:
            # Free is what a user may write, as under wine.
            self.free = st.f_bavail * st.f_frsize
            self.cluster = st.f_frsize
            self.labels = None  # any label udev knows, else "undefined"


def figure(text):
    return int(text.replace(",", ""))


GOLDEN_1 = """\
 KOVA.EXE, Version 2.62 

Directory of <ROOT>/ Volume label is <LABEL>
================================================================================
               _d____ Jun 15, 2024 08:30:00 empty
               _d____ Jun 15, 2024 08:30:00 sub
         1,234 a_____ Jan 02, 2025 03:04:05 alpha.txt
       999,999 a_____ Dec 31, 2026 23:59:59 beta.c
   100,000,000 a_____ Jul 08, 1999 09:10:11 delta.txt
     1,000,000 a_____ Sep 10, 2001 11:12:13 gamma.h
             7 a___r_ Mar 04, 2026 05:06:07 locked.txt
             0 a_____ Mar 04, 2026 05:06:07 readme
         4,097 a_____ Feb 29, 2020 12:00:00 zeta.c

9 files total 102,005,337 bytes, using {disk_root} bytes of disk space.
Disk capacity = <TOTAL> bytes; Free disk space = <FREE> bytes
"""

GOLDEN_2 = """\
 KOVA.EXE, Version 2.62 

Directory of <ROOT>/ Volume label is <LABEL>
=======================================T========================================
 [DIR] 15-Jun-24 08:30 empty           | 1000K 10-Sep-01 11:12 gamma.h         
 [DIR] 15-Jun-24 08:30 sub             |     7 04-Mar-26 05:06 locked.txt      
  1234 02-Jan-25 03:04 alpha.txt       |     0 04-Mar-26 05:06 readme          
999999 31-Dec-26 23:59 beta.c          |  4097 29-Feb-20 12:00 zeta.c          
  100M 08-Jul-99 09:10 delta.txt       |                                       

9 files total 102,005,337 bytes, using {disk_root} bytes of disk space.
Disk capacity = <TOTAL> bytes; Free disk space = <FREE> bytes
"""

GOLDEN_4 = """\
 KOVA.EXE, Version 2.62 

Directory of <ROOT>/ Volume label is <LABEL>
===================T===================T===================T====================
 [DIR] empty       |999999 beta.c      | 1000K gamma.h     |     0 readme      
 [DIR] sub         |  100M delta.txt   |     7 locked.txt  |  4097 zeta.c      
  1234 alpha.txt   |                   |                   |                   

9 files total 102,005,337 bytes, using {disk_root} bytes of disk space.
Disk capacity = <TOTAL> bytes; Free disk space = <FREE> bytes
"""

GOLDEN_6 = """\
 KOVA.EXE, Version 2.62 

Directory of <ROOT>/ Volume label is <LABEL>
==========T==========T==========T==========T==========T==========T==============
empty     |alpha.txt |delta.txt |gamma.h   |locked.txt|readme    |zeta.c    
sub       |beta.c    |          |          |          |          |          

9 files total 102,005,337 bytes, using {disk_root} bytes of disk space.
Disk capacity = <TOTAL> bytes; Free disk space = <FREE> bytes
"""

GOLDEN_H = """\
 KOVA.EXE, Version 2.62 

Directory of <ROOT>/ Volume label is <LABEL>
===================T===================T===================T====================
 [DIR] empty       | [DIR] sub         |  1234 alpha.txt   |999999 beta.c      
  100M delta.txt   | 1000K gamma.h     |     7 locked.txt  |     0 readme      
  4097 zeta.c      |

9 files total 102,005,337 bytes, using {disk_root} bytes of disk space.
Disk capacity = <TOTAL> bytes; Free disk space = <FREE> bytes
"""

GOLDEN_Q = """\
 KOVA.EXE, Version 2.62 

Directory of <ROOT>/ Volume label is <LABEL>
================================================================================
    : empty, sub, readme
.c  : beta, zeta
.h  : gamma
.txt: alpha, delta, locked

9 files total 102,005,337 bytes, using {disk_root} bytes of disk space.
Disk capacity = <TOTAL> bytes; Free disk space = <FREE> bytes
"""

GOLDEN_S1_1 = """\
 KOVA.EXE, Version 2.62 

Directory of <ROOT>/ Volume label is <LABEL>
================================================================================
               _d____ Jun 15, 2024 08:30:00 empty
               _d____ Jun 15, 2024 08:30:00 sub
            1K a_____ Jan 02, 2025 03:04:05 alpha.txt
          999K a_____ Dec 31, 2026 23:59:59 beta.c
      100,000K a_____ Jul 08, 1999 09:10:11 delta.txt
        1,000K a_____ Sep 10, 2001 11:12:13 gamma.h
            0K a___r_ Mar 04, 2026 05:06:07 locked.txt
            0K a_____ Mar 04, 2026 05:06:07 readme
            4K a_____ Feb 29, 2020 12:00:00 zeta.c

9 files total 102,005,337 bytes, using {disk_root} bytes of disk space.
Disk capacity = <TOTAL> bytes; Free disk space = <FREE> bytes
"""

GOLDEN_S2_2 = """\
 KOVA.EXE, Version 2.62 

Directory of <ROOT>/ Volume label is <LABEL>
=======================================T========================================
 [DIR] 15-Jun-24 08:30 empty           |    1M 10-Sep-01 11:12 gamma.h         
 [DIR] 15-Jun-24 08:30 sub             |    0M 04-Mar-26 05:06 locked.txt      
    0M 02-Jan-25 03:04 alpha.txt       |    0M 04-Mar-26 05:06 readme          
    0M 31-Dec-26 23:59 beta.c          |    0M 29-Feb-20 12:00 zeta.c          
  100M 08-Jul-99 09:10 delta.txt       |                                       

9 files total 102,005,337 bytes, using {disk_root} bytes of disk space.
Disk capacity = <TOTAL> bytes; Free disk space = <FREE> bytes
"""

GOLDEN_A1_1 = """\
 KOVA.EXE, Version 2.62 

Directory of <ROOT>/ Volume label is <LABEL>
================================================================================
               00000010 Jun 15, 2024 08:30:00 empty
               00000010 Jun 15, 2024 08:30:00 sub
         1,234 00000020 Jan 02, 2025 03:04:05 alpha.txt
       999,999 00000020 Dec 31, 2026 23:59:59 beta.c
   100,000,000 00000020 Jul 08, 1999 09:10:11 delta.txt
     1,000,000 00000020 Sep 10, 2001 11:12:13 gamma.h
             7 00000021 Mar 04, 2026 05:06:07 locked.txt
             0 00000020 Mar 04, 2026 05:06:07 readme
         4,097 00000020 Feb 29, 2020 12:00:00 zeta.c

9 files total 102,005,337 bytes, using {disk_root} bytes of disk space.
Disk capacity = <TOTAL> bytes; Free disk space = <FREE> bytes
"""

GOLDEN_M_DOT_SUB_EMPTY = """\
 KOVA 2.62 <ROOT>/ 
 [DIR] empty       |999999 beta.c      | 1000K gamma.h     |     0 readme      
 [DIR] sub         |  100M delta.txt   |     7 locked.txt  |  4097 zeta.c      
  1234 alpha.txt   |                   |                   |                   
9 files: 102,005,337 <{disk_root}>; Disk: <FREE> <<TOTAL>>

<ROOT>/empty/ 
No matching files found.
0 files: 0 <0>; Disk: <FREE> <<TOTAL>>

<ROOT>/sub/ 
    10 inner.txt   |                   |                   |                   
1 files: 10 <{disk_sub}>; Disk: <FREE> <<TOTAL>>
"""

GOLDEN_DOT_SUB_EMPTY = """\
 KOVA.EXE, Version 2.62 

Directory of <ROOT>/ Volume label is <LABEL>
===================T===================T===================T====================
 [DIR] empty       |999999 beta.c      | 1000K gamma.h     |     0 readme      
 [DIR] sub         |  100M delta.txt   |     7 locked.txt  |  4097 zeta.c      
  1234 alpha.txt   |                   |                   |                   

9 files total 102,005,337 bytes, using {disk_root} bytes of disk space.
Disk capacity = <TOTAL> bytes; Free disk space = <FREE> bytes


Directory of <ROOT>/empty/ Volume label is <LABEL>

No matching files found.

0 files total 0 bytes, using 0 bytes of disk space.
Disk capacity = <TOTAL> bytes; Free disk space = <FREE> bytes


Directory of <ROOT>/sub/ Volume label is <LABEL>
===================T===================T===================T====================
    10 inner.txt   |                   |                   |                   

1 files total 10 bytes, using {disk_sub} bytes of disk space.
Disk capacity = <TOTAL> bytes; Free disk space = <FREE> bytes
"""


class Listing(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.kova = Kova()
        fx = cls.fx = Fixture()
        for name, (size, mtime) in FILES.items():
            fx.file(name, size=size)
            os.utime(fx.path(name), (ACCESS_TIME, mtime))
        fx.file("locked.txt", size=7)
        os.chmod(fx.path("locked.txt"), 0o444)
        os.utime(fx.path("locked.txt"), (ACCESS_TIME, ts(2026, 3, 4, 5, 6, 7)))
        fx.dir("empty")
        os.utime(fx.path("empty"), (ACCESS_TIME, SUB_TIME))
        os.utime(fx.path("sub"), (ACCESS_TIME, SUB_TIME))
        cls.volume = Volume(fx.root)

    @classmethod
    def tearDownClass(cls):
        cls.fx.cleanup()
        cls.kova.cleanup()

    def run_kova(self, *args):
        status, out, err = self.kova.run(list(args), cwd=self.fx.root)
        self.assertEqual(status, 0, err)
        if is_wine():
            out = out.replace(b"\r\n", b"\n")
        # The platform's line end and nothing else: no CR of its own.
        self.assertNotIn(b"\r", out)
        self.check_padding(out.decode("latin-1"))
        text = self.volume_checked(self.frames(normalise(out, self.fx.root)))
        # The fixture's path differs in length between runs and builds: its
        # padding was checked above and is one blank here.
        text = re.sub(r"(Directory of <ROOT>\S*) +", r"\1 ", text)
        return re.sub(r"(?m)^( KOVA 2\.62 )?(<ROOT>\S*) +$", r"\1\2 ", text)

    def check_padding(self, raw):
        """The directory field is 38 wide in the full header and in the first
        minimized one, 49 in later minimized ones; never cut."""
        sep = "\\" if is_wine() else "/"
        full = re.findall(r"Directory of (\S+?)( +)Volume label is", raw)
        for path, pad in full:
            self.assertEqual(len(path) + len(pad), max(38, len(path)) + 1, path)
        mini = re.findall(r"(?m)^(?: KOVA 2\.62 )?(\S+" + re.escape(sep) + r")( *)\r?$", raw)
        for i, (path, pad) in enumerate(mini):
            self.assertEqual(len(path) + len(pad), max(38 if i == 0 else 49, len(path)) + 3, path)

    def frames(self, text):
        text = text.encode("latin-1").decode("utf-8")
        return "".join(FRAMES.get(c, c) for c in text)

    def check_free(self, shown):
        # Other programs write to the disk meanwhile: close, not equal.
        self.assertLess(abs(figure(shown) - self.volume.free), 2 ** 30, shown)

    def volume_checked(self, text):
        v = self.volume

        def label(m):
            if v.labels is not None:
                self.assertIn(m.group(1), v.labels)
            else:
                self.assertTrue(m.group(1))
            return "Volume label is <LABEL>"

        def capacity(m):
            self.assertEqual(figure(m.group(1)), v.total)
            self.check_free(m.group(2))
            return "Disk capacity = <TOTAL> bytes; Free disk space = <FREE> bytes"

        def minimized(m):
            self.check_free(m.group(1))
            self.assertEqual(figure(m.group(2)), v.total)
            return "Disk: <FREE> <<TOTAL>>"

        text = re.sub(r"(?m)Volume label is (.+)$", label, text)
        text = re.sub(r"Disk capacity = ([\d,]+) bytes; Free disk space = ([\d,]+) bytes", capacity, text)
        return re.sub(r"Disk: ([\d,]+) <([\d,]+)>", minimized, text)

    def disk(self, names):
        return "{:,}".format(cluster_rounded([FILES[n][0] for n in names], self.volume.cluster))

    def run_cases(self, cases):
        for args, golden in cases:
            with self.subTest(args=args):
                self.assertEqual(self.run_kova(*args), golden.format(**self.figures()))

    def figures(self):
        root = [n for n in FILES if "/" not in n] + ["locked.txt"]
        sizes = dict((n, FILES[n][0]) for n in FILES)
        sizes["locked.txt"] = 7
        c = self.volume.cluster
        return {
            "disk_root": "{:,}".format(cluster_rounded([sizes[n] for n in root], c)),
            "disk_sub": "{:,}".format(cluster_rounded([10], c)),
        }

    def test_cell_formats(self):
        self.run_cases([
            (["-1"], GOLDEN_1), (["-o0", "-1"], GOLDEN_1),
            (["-2"], GOLDEN_2),
            (["-4"], GOLDEN_4), ([], GOLDEN_4), (["-3"], GOLDEN_4), (["-w"], GOLDEN_4),
            (["-6"], GOLDEN_6),
        ])

    def test_arrangements(self):
        self.run_cases([(["-h"], GOLDEN_H), (["-q"], GOLDEN_Q)])

    def test_sizes_and_attributes(self):
        self.run_cases([(["-S1", "-1"], GOLDEN_S1_1), (["-S2", "-2"], GOLDEN_S2_2), (["-a1", "-1"], GOLDEN_A1_1)])

    def test_groups_full_and_minimized_with_an_empty_group(self):
        self.run_cases([([".", "sub", "empty"], GOLDEN_DOT_SUB_EMPTY),
                        (["-m", ".", "sub", "empty"], GOLDEN_M_DOT_SUB_EMPTY)])

    def file_dates(self, *args):
        out = self.run_kova(*args, "-1")
        found = re.findall(r"(?m)^ +[\d,]+ \S+ (\w{3} \d\d, \d{4} \d\d:\d\d:\d\d) (\S+)$", out)
        return dict((name, when) for when, name in found)

    def test_access_and_creation_times(self):
        dates = self.file_dates("-o1")
        self.assertEqual(set(dates), {"alpha.txt", "beta.c", "delta.txt", "gamma.h", "locked.txt", "readme", "zeta.c"})
        self.assertEqual(set(dates.values()), {"May 06, 2022 07:08:09"})
        # Creation: wine gives the last-write time; Linux the birth time,
        # which is the moment the fixture was made.
        written = self.file_dates("-o0")
        created = self.file_dates("-o2")
        for name, when in created.items():
            if is_wine():
                self.assertEqual(when, written[name])
            else:
                year = time.strftime("%Y", time.gmtime())
                self.assertIn(year, when, name)


if __name__ == "__main__":
    kova_e2e.main()
