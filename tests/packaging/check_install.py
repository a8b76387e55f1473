"""`cmake --install` into a temporary prefix: the files land where a user
and man(1) look for them, the installed kova runs from PATH in any folder,
and the example kova.ini is the file the program writes on its first run."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

EXPECTED = ["bin/kova", "share/bash-completion/completions/kova", "share/doc/kova/README.md",
            "share/doc/kova/copyright", "share/doc/kova/kova.ini", "share/fish/vendor_completions.d/kova.fish",
            "share/man/man1/kova.1", "share/zsh/vendor-completions/_kova"]


def files_under(root):
    found = []
    for dirpath, _, files in os.walk(root):
        found += [os.path.relpath(os.path.join(dirpath, f), root) for f in files]
    return sorted(found)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--cmake", required=True)
    p.add_argument("--build", required=True)
    p.add_argument("--page", required=True)
    args = p.parse_args()
    work = tempfile.mkdtemp(prefix="kova-install-")
    try:
        prefix = os.path.join(work, "prefix")
        subprocess.run([args.cmake, "--install", args.build, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        failures = []
        if files_under(prefix) != EXPECTED:
            failures.append("installed files: %s" % files_under(prefix))
        if not os.access(os.path.join(prefix, "bin", "kova"), os.X_OK):
            failures.append("bin/kova is not executable")
        if read(os.path.join(prefix, "share/man/man1/kova.1")) != read(args.page):
            failures.append("the installed manual page differs from the build's")

        # A fixture, and a user who has never run the program.
        fixture = os.path.join(work, "fixture")
        os.makedirs(os.path.join(fixture, "sub"))
        for name, size in (("b.txt", 20), ("a.c", 30), ("c.h", 10)):
            with open(os.path.join(fixture, name), "wb") as f:
                f.truncate(size)
        home = os.path.join(work, "home")
        os.makedirs(home)
        env = {"PATH": os.path.join(prefix, "bin") + os.pathsep + "/usr/bin:/bin", "HOME": home, "TZ": "UTC"}
        proc = subprocess.run(["kova", "-b", "-s"], cwd=fixture, env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=60)
        if (proc.returncode, proc.stdout, proc.stderr) != (0, b"sub\nc.h\nb.txt\na.c\n", b""):
            failures.append("installed kova -b -s: status %d, out %r, err %r" %
                            (proc.returncode, proc.stdout, proc.stderr))
        written = os.path.join(home, ".config", "kova", "kova.ini")
        example = os.path.join(prefix, "share", "doc", "kova", "kova.ini")
        if not os.path.exists(written) or read(written) != read(example):
            failures.append("the example kova.ini is not the file the first run wrote")
        if failures:
            print("\n".join(failures))
            return 1
        print("installed into a prefix; kova from PATH listed the fixture and wrote the example's text")
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
