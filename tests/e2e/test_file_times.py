"""File times in local time by each file's own date: a summer file keeps its
summer hour in winter, and both builds show the same hours in any zone."""

import calendar
import os
import shutil
import subprocess
import tempfile
import unittest

import kova_e2e
from kova_e2e import Fixture, Kova, is_wine

SUMMER = calendar.timegm((2024, 7, 1, 12, 0, 0))
WINTER = calendar.timegm((2024, 1, 15, 12, 0, 0))
# New York's summer hour began on the first Sunday of April until 2006, on
# the second Sunday of March since 2007: on this day the old rule applies.
MARCH_2005 = calendar.timegm((2005, 3, 20, 12, 0, 0))
# Moscow kept a summer hour (UTC+4) in 1990.
JUNE_1990 = calendar.timegm((1990, 6, 1, 16, 0, 0))


class FileTimes(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.kova = Kova()
        cls.fx = Fixture()
        cls.fx.file("summer.txt", size=1, mtime=SUMMER)
        cls.fx.file("winter.txt", size=2, mtime=WINTER)
        cls.fx.file("march2005.txt", size=3, mtime=MARCH_2005)
        cls.fx.file("june1990.txt", size=4, mtime=JUNE_1990)

    @classmethod
    def tearDownClass(cls):
        cls.kova.cleanup()
        cls.fx.cleanup()

    def times(self, zone, names=("summer.txt", "winter.txt"), root=None, args=()):
        status, out, _ = self.kova.run(["-1", "-p"] + list(args), cwd=root or self.fx.root, env={"TZ": zone})
        self.assertEqual(status, 0)
        found = {}
        for line in out.replace(b"\r\n", b"\n").decode("latin-1").split("\n"):
            for name in names:
                if line.endswith(" " + name):
                    found[name] = " ".join(line.split()[-5:-1])
        return found

    def test_each_file_in_the_rules_of_its_own_year(self):
        self.assertEqual(self.times("America/New_York", ["march2005.txt"]),
                         {"march2005.txt": "Mar 20, 2005 07:00:00"})
        if not is_wine():
            # Wine maps Moscow to a zone of UTC+3 without historical rules.
            self.assertEqual(self.times("Europe/Moscow", ["june1990.txt"]),
                             {"june1990.txt": "Jun 01, 1990 20:00:00"})

    def test_times_outside_the_range_show_its_ends(self):
        # tmpfs keeps times before 1601 and after 30828; most disks do not.
        if not os.path.isdir("/dev/shm"):
            self.skipTest("no tmpfs at /dev/shm")
        root = tempfile.mkdtemp(prefix="kova-times-", dir="/dev/shm")
        self.addCleanup(shutil.rmtree, root, True)
        made = {}
        for name, when in (("far.txt", "@1099511627776"), ("old.txt", "1500-01-01 00:00 UTC"),
                           ("now.txt", "2024-07-01 12:00 UTC")):
            path = os.path.join(root, name)
            open(path, "wb").close()
            made[name] = subprocess.run(["touch", "-d", when, path]).returncode == 0
        if not all(made.values()) or os.stat(os.path.join(root, "far.txt")).st_mtime < 1e12:
            self.skipTest("the folder cannot hold such times")
        names = ("far.txt", "old.txt", "now.txt")
        self.assertEqual(self.times("UTC", names, root),
                         {"far.txt": "Sep 14, 30828 02:48:05", "old.txt": "Jan 01, 1601 00:00:00",
                          "now.txt": "Jul 01, 2024 12:00:00"})
        # West of Greenwich the first day stays the first day.
        self.assertEqual(self.times("America/New_York", ["old.txt"], root), {"old.txt": "Jan 01, 1601 00:00:00"})
        # And they sort as the oldest and the newest (-t: by date).
        status, out, _ = self.kova.run(["-b", "-t"], cwd=root, env={"TZ": "UTC"})
        self.assertEqual(out.replace(b"\r\n", b"\n"), b"old.txt\nnow.txt\nfar.txt\n")

    def test_each_file_in_the_rule_of_its_own_date(self):
        cases = {
            "UTC": {"summer.txt": "Jul 01, 2024 12:00:00", "winter.txt": "Jan 15, 2024 12:00:00"},
            "America/New_York": {"summer.txt": "Jul 01, 2024 08:00:00", "winter.txt": "Jan 15, 2024 07:00:00"},
            "Europe/Berlin": {"summer.txt": "Jul 01, 2024 14:00:00", "winter.txt": "Jan 15, 2024 13:00:00"},
        }
        for zone, expected in cases.items():
            with self.subTest(zone=zone):
                self.assertEqual(self.times(zone), expected)


if __name__ == "__main__":
    kova_e2e.main()
