"""Standard output that fails or cannot keep up: lost output must never end
with status 0, and output that only has to wait must all arrive."""

import fcntl
import os
import shutil
import subprocess
import threading
import time
import unittest

import kova_e2e
from kova_e2e import Fixture, Kova, is_wine


class OutputErrors(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.kova = Kova()
        cls.fx = Fixture()
        # About 200 KB of batch lines: more than any pipe holds.
        cls.names = ["%s%05d.dat" % ("n" * 60, i) for i in range(3000)]
        for name in cls.names:
            cls.fx.file(name)

    @classmethod
    def tearDownClass(cls):
        cls.kova.cleanup()
        cls.fx.cleanup()

    def run_to(self, stdout):
        proc = subprocess.run(self.kova.command(["-b"]), cwd=self.fx.root, env=self.kova.env(),
                              stdin=subprocess.DEVNULL, stdout=stdout, stderr=subprocess.PIPE, timeout=60)
        return proc.returncode, proc.stderr.decode("utf-8", "replace")

    @unittest.skipIf(is_wine(), "wine lets WriteFile to /dev/full report success")
    def test_a_full_disk_is_reported_with_status_one(self):
        with open("/dev/full", "wb") as full:
            status, err = self.run_to(full)
        self.assertEqual(status, 1)
        self.assertEqual(err, "kova: write error: No space left on device\n")

    def test_a_closed_standard_output_is_reported_with_status_one(self):
        proc = subprocess.run(self.kova.command(["-b"]), cwd=self.fx.root, env=self.kova.env(),
                              stdin=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60,
                              preexec_fn=lambda: os.close(1))
        self.assertEqual(proc.returncode, 1)
        err = "\n".join(line for line in proc.stderr.decode("utf-8", "replace").splitlines()
                        if "Read access denied for device" not in line)
        # Found missing at start or when the first write fails: said on
        # standard error either way, and named as each system names it.
        missing = "GetStdHandle(STD_OUTPUT_HANDLE): " if is_wine() else "standard output: "
        self.assertTrue(err.startswith("kova: write error: ") or err.startswith(missing), err)

    @unittest.skipIf(is_wine(), "a non-blocking pipe is a POSIX matter")
    def test_a_non_blocking_pipe_that_lags_gets_everything(self):
        read_end, write_end = os.pipe()
        flags = fcntl.fcntl(write_end, fcntl.F_GETFL)
        fcntl.fcntl(write_end, fcntl.F_SETFL, flags | os.O_NONBLOCK)
        chunks = []

        def slow_reader():
            time.sleep(0.5)  # let the program meet a full pipe first
            with os.fdopen(read_end, "rb") as r:
                while True:
                    data = r.read(4096)
                    if not data:
                        return
                    chunks.append(data)
                    time.sleep(0.001)

        reader = threading.Thread(target=slow_reader)
        reader.start()
        try:
            status, err = self.run_to(write_end)
        finally:
            os.close(write_end)
            reader.join(60)
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(b"".join(chunks).decode("latin-1"), "".join(n + "\n" for n in self.names))


if __name__ == "__main__":
    kova_e2e.main()
