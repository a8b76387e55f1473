"""The Windows archive, built with cpack into a temporary folder: it holds
one folder with kova.exe, the Windows README, the manual as text and the
example settings, each text with CR LF line ends; unpacked,
kova.exe runs under wine from there and writes its kova.ini beside itself
on the first run, with the example's text."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile



def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--cpack", required=True)
    p.add_argument("--build", required=True)
    p.add_argument("--wine", required=True)
    p.add_argument("--version", required=True)
    args = p.parse_args()
    top = "kova-%s-win64" % args.version
    names_wanted = [top + "/MANUAL.txt", top + "/README.txt", top + "/kova.exe", top + "/kova.ini.example"]
    work = tempfile.mkdtemp(prefix="kova-zip-")
    try:
        out = os.path.join(work, "out")
        subprocess.run([args.cpack, "-G", "ZIP", "-B", out, "--config", os.path.join(args.build, "CPackConfig.cmake")],
                       check=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        archive = os.path.join(out, top + ".zip")
        if not os.path.exists(archive):
            print("no %s.zip among %s" % (top, os.listdir(out)))
            return 1
        failures = []
        with zipfile.ZipFile(archive) as z:
            names = sorted(n for n in z.namelist() if not n.endswith("/"))
            if names != names_wanted:
                failures.append("archive holds %s" % names)
            unpacked = os.path.join(work, "unpacked")
            z.extractall(unpacked)
        folder = os.path.join(unpacked, top)
        example = read(os.path.join(folder, "kova.ini.example"))
        readme = read(os.path.join(folder, "README.txt"))
        manual = read(os.path.join(folder, "MANUAL.txt"))
        for name, text in (("kova.ini.example", example), ("README.txt", readme), ("MANUAL.txt", manual)):
            if b"\r\n" not in text or b"\n" in text.replace(b"\r\n", b"") or b"\r" in text.replace(b"\r\n", b""):
                failures.append("%s does not have CR LF line ends only" % name)
        # The Windows README: its own version line, none of the Linux
        # build steps or pictures that are not in the archive.
        if not readme.startswith(b"KOVA %s for Windows\r\n" % args.version.encode()):
            failures.append("README.txt starts %r" % readme[:40])
        for linux in (b"cmake", b"dpkg", b".png", b"@"):
            if linux in readme:
                failures.append("README.txt holds %r" % linux)
        # The manual page as plain text: sections and options there, no
        # overstriking or escape sequences, nothing but printable ASCII.
        for part in (b"OPTIONS", b"CONFIGURATION FILE", b"EXIT STATUS", b"-d2", b"kova %s" % args.version.encode()):
            if part not in manual:
                failures.append("MANUAL.txt lacks %r" % part)
        if any(c not in b"\r\n" and (c < 32 or c > 126) for c in manual):
            failures.append("MANUAL.txt holds bytes other than printable ASCII and line ends")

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
        print("%s.zip: %d files; unpacked, kova.exe listed and wrote its kova.ini beside itself" % (top, len(names)))
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
