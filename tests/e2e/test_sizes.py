"""Sizes in the two- and four-column cells past what megabytes fit: the
cell switches unit and keeps its width, so the frames stay in line. Sparse
files stand in for large ones."""

import unittest

import kova_e2e
from kova_e2e import Fixture, Kova


class LargeSizes(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.kova = Kova()
        cls.fx = Fixture()
        for name, size in (("big.iso", 200 * 10**9), ("huge.img", 5 * 10**12), ("small.txt", 1)):
            with open(cls.fx.path(name), "wb") as f:
                f.truncate(size)

    @classmethod
    def tearDownClass(cls):
        cls.kova.cleanup()
        cls.fx.cleanup()

    def test_cells_keep_their_width(self):
        for option in ("-2", "-4"):
            with self.subTest(option=option):
                status, out, _ = self.kova.run([option, "-w"], cwd=self.fx.root)
                self.assertEqual(status, 0)
                text = out.replace(b"\r\n", b"\n").decode("utf-8", "replace")
                self.assertIn("  200G ", text)
                self.assertIn(" 5000G ", text)
                rows = [r for r in text.split("\n") if "big.iso" in r or "huge.img" in r or "small.txt" in r]
                # Every cell row has its frame bars in the same columns.
                bars = {tuple(i for i, ch in enumerate(r) if ch == "\u2502") for r in rows}
                self.assertEqual(len(bars), 1, "\n".join(rows))


if __name__ == "__main__":
    kova_e2e.main()
