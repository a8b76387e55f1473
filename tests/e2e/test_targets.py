"""Target lines of the one-column listing on a real folder, listed from
another working directory: a file symlink, a dangling symlink, a directory
symlink and two shortcuts the Windows build wrote.

Under wine a file symlink is a plain file, a dangling one is not listed and
a directory symlink carries no reparse tag; the Windows lines follow what
wine gives."""

import os
import re
import shutil
import tempfile
import unittest

import kova_e2e
from kova_e2e import Fixture, Kova, is_wine, normalise

SHORTCUTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "unit", "platform", "common", "shortcuts")
STAMP = 1767225600  # 2026-01-01 00:00:00 UTC
DATE = "Jan 01, 2026 00:00:00"

NATIVE = f"""\
               _d____ {DATE} folder
               _d___l {DATE} folder-link
             0 a____l {DATE} dangling
               =====> cannot create file 
           361 a_____ {DATE} explore.lnk
               =====> Z:\\tmp
             0 a____l {DATE} file-link
               =====> <ROOT>/real.txt 
           334 a_____ {DATE} notepad.lnk
               =====> C:\\windows\\notepad.exe
             5 a_____ {DATE} real.txt"""

WINE = f"""\
               _d____ {DATE} folder
               _d___l {DATE} folder-link
           361 a_____ {DATE} explore.lnk
               =====> Z:\\tmp
             5 a_____ {DATE} file-link
           334 a_____ {DATE} notepad.lnk
               =====> C:\\windows\\notepad.exe
             5 a_____ {DATE} real.txt"""


def body(text):
    """The entry lines: after the rule under the header, up to the blank line."""
    lines = text.split("\n")
    start = next(i for i, line in enumerate(lines) if line.startswith("Directory of ")) + 2
    end = lines.index("", start)
    return "\n".join(lines[start:end])


class Targets(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.kova = Kova()
        fx = cls.fx = Fixture()
        fx.root = os.path.realpath(fx.root)  # the final path is fully resolved
        fx.file("real.txt", content=b"hello")
        fx.dir("folder")
        shutil.copy(os.path.join(SHORTCUTS, "explore.lnk"), fx.path("explore.lnk"))
        shutil.copy(os.path.join(SHORTCUTS, "target.lnk"), fx.path("notepad.lnk"))
        os.symlink("real.txt", fx.path("file-link"))
        os.symlink("nowhere", fx.path("dangling"))
        os.symlink("folder", fx.path("folder-link"))
        for name in os.listdir(fx.root):
            os.utime(fx.path(name), (STAMP, STAMP), follow_symlinks=False)
        cls.elsewhere = tempfile.mkdtemp(prefix="kova-cwd-")

    @classmethod
    def tearDownClass(cls):
        cls.fx.cleanup()
        cls.kova.cleanup()
        shutil.rmtree(cls.elsewhere, ignore_errors=True)

    def listing(self, env=None):
        root = kova_e2e.wine_path(self.fx.root) if is_wine() else self.fx.root
        status, out, err = self.kova.run(["-1", root], cwd=self.elsewhere, env=env)
        self.assertEqual(status, 0, err)
        return body(normalise(out, self.fx.root)), err

    def test_every_kind_of_entry_gets_its_line_or_none(self):
        shown, _ = self.listing()
        self.assertEqual(shown, WINE if is_wine() else NATIVE)

    def test_the_shortcut_path_goes_to_the_debug_output(self):
        if is_wine():
            _, err = self.listing({"WINEDEBUG": "-all,+debugstr"})
            found = re.findall(r'OutputDebugStringA "\[(.*?)\]\\n"', err)
        else:
            trace = os.path.join(self.kova.home, "trace.txt")
            self.listing({"KOVA_TRACE": trace})
            with open(trace, encoding="utf-8") as f:
                found = re.findall(r"\[(.*?)\]\n", f.read())
        names = [normalise(p.replace("\\\\", "\\").encode(), self.fx.root) for p in found]
        self.assertEqual(names, ["<ROOT>//explore.lnk", "<ROOT>//notepad.lnk"], found)


if __name__ == "__main__":
    kova_e2e.main()
