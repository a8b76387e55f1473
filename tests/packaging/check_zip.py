"""The Windows archive, built with cpack into a temporary folder: it holds
one folder with kova.exe, the README and the example settings; unpacked,
kova.exe runs under wine from there and writes its kova.ini beside itself
on the first run, with the example's text."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

TOP = "kova-2.62-win64"
NAMES = [TOP + "/README.txt", TOP + "/kova.exe", TOP + "/kova.ini.example"]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--cpack", required=True)
    p.add_argument("--build", required=True)
    p.add_argument("--wine", required=True)
    args = p.parse_args()
    work = tempfile.mkdtemp(prefix="kova-zip-")
    try:
        out = os.path.join(work, "out")
        subprocess.run([args.cpack, "-G", "ZIP", "-B", out, "--config", os.path.join(args.build, "CPackConfig.cmake")],
                       check=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        archive = os.path.join(out, TOP + ".zip")
        if not os.path.exists(archive):
            print("no %s.zip among %s" % (TOP, os.listdir(out)))
            return 1
        failures = []
        with zipfile.ZipFile(archive) as z:
            names = sorted(n for n in z.namelist() if not n.endswith("/"))
            if names != NAMES:
                failures.append("archive holds %s" % names)
            unpacked = os.path.join(work, "unpacked")
            z.extractall(unpacked)
        folder = os.path.join(unpacked, TOP)
        example = read(os.path.join(folder, "kova.ini.example"))
        if b"\r\n" not in example or b"\n" in example.replace(b"\r\n", b""):
            failures.append("the example does not have CR LF line ends")
        if not read(os.path.join(folder, "README.txt")).startswith(b"# KOVA\r\n"):
            failures.append("README.txt is not the README with CR LF line ends")

        listed = os.path.join(work, "listed")
        os.makedirs(os.path.join(listed, "sub"))
        for name, size in (("b.txt", 20), ("a.c", 30)):
            with open(os.path.join(listed, name), "wb") as f:
                f.truncate(size)
        env = dict(os.environ, WINEDEBUG="-all")
        env.pop("kova", None)
        proc = subprocess.run([args.wine, os.path.join(folder, "kova.exe"), "-b", "-s"], cwd=listed, env=env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
        if (proc.returncode, proc.stdout.replace(b"\r\n", b"\n")) != (0, b"sub\nb.txt\na.c\n"):
            failures.append("kova.exe -b -s: status %d, out %r, err %r" % (proc.returncode, proc.stdout, proc.stderr))
        written = os.path.join(folder, "kova.ini")
        if not os.path.exists(written) or read(written) != example:
            failures.append("kova.ini beside kova.exe is missing or not the example's text")
        if os.path.exists(os.path.join(listed, "kova.ini")):
            failures.append("kova.ini was written in the listed folder")
        if failures:
            print("\n".join(failures))
            return 1
        print("%s.zip: %d files; unpacked, kova.exe listed and wrote its kova.ini beside itself" % (TOP, len(names)))
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
