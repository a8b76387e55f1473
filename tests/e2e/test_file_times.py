"""File times in local time by each file's own date: a summer file keeps its
summer hour in winter, and both builds show the same hours in any zone."""

import calendar
import unittest

import kova_e2e
from kova_e2e import Fixture, Kova

SUMMER = calendar.timegm((2024, 7, 1, 12, 0, 0))
WINTER = calendar.timegm((2024, 1, 15, 12, 0, 0))


class FileTimes(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.kova = Kova()
        cls.fx = Fixture()
        cls.fx.file("summer.txt", size=1, mtime=SUMMER)
        cls.fx.file("winter.txt", size=2, mtime=WINTER)

    @classmethod
    def tearDownClass(cls):
        cls.kova.cleanup()
        cls.fx.cleanup()

    def times(self, zone):
        status, out, _ = self.kova.run(["-1", "-p"], cwd=self.fx.root, env={"TZ": zone})
        self.assertEqual(status, 0)
        found = {}
        for line in out.replace(b"\r\n", b"\n").decode("latin-1").split("\n"):
            for name in ("summer.txt", "winter.txt"):
                if line.endswith(" " + name):
                    found[name] = " ".join(line.split()[-5:-1])
        return found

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
