"""The Debian package, built with cpack into a temporary folder and read
back with dpkg-deb (no root needed): its name, control fields, computed
dependencies, file list and modes, the version in the changelog and the
manual page; and, where lintian is installed, no error or warning of
Debian's policy checks (the first upload closes no bug: that one is
expected)."""

import argparse
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

FILES = ["./usr/bin/kova", "./usr/share/bash-completion/completions/kova", "./usr/share/doc/kova/README.md",
         "./usr/share/doc/kova/changelog.Debian.gz", "./usr/share/doc/kova/copyright",
         "./usr/share/doc/kova/kova.ini", "./usr/share/fish/vendor_completions.d/kova.fish",
         "./usr/share/man/man1/kova.1.gz", "./usr/share/zsh/vendor-completions/_kova"]


def dpkg_deb(*args):
    return subprocess.run(["dpkg-deb"] + list(args), check=True, stdout=subprocess.PIPE).stdout.decode()


def check_deb(deb, version, kova):
    """The faults of one built package: its control fields, dependencies,
    files, their modes and owners, and lintian's findings."""
    failures = []
    fields = {
        "Package": "kova",
        "Version": version + "-1",
        "Architecture": "amd64",
        "Section": "utils",
        "Priority": "optional",
        "Maintainer": "KOVA developers <kova@example.org>",
    }
    for field, value in fields.items():
        got = dpkg_deb("-f", deb, field).strip()
        if got != value:
            failures.append("%s: %r, not %r" % (field, got, value))
    description = dpkg_deb("-f", deb, "Description")
    if not description.startswith("colourful directory lister for the console\n") or "kova.ini" not in description:
        failures.append("Description: %r" % description)
    # dpkg-shlibdeps found the run-time libraries the program loads: the
    # C one always, the C++ one only where it is not linked in (the
    # release build links it in, it starts faster so).
    depends = dpkg_deb("-f", deb, "Depends")
    needed = subprocess.run(["readelf", "-d", kova], capture_output=True, text=True).stdout
    wants_cxx = "libstdc++.so" in needed
    if not re.search(r"\blibc6 \(>= [0-9.]+\)", depends) or ("libstdc++6" in depends) != wants_cxx:
        failures.append("Depends: %r" % depends)
    listing = [line.split()[-1] for line in dpkg_deb("-c", deb).splitlines()]
    files = sorted(f for f in listing if not f.endswith("/"))
    if files != FILES:
        failures.append("files: %s" % files)
    for line in dpkg_deb("-c", deb).splitlines():
        mode, owner = line.split()[:2]
        path = line.split()[-1]
        want = "drwxr-xr-x" if path.endswith("/") else "-rwxr-xr-x" if path == "./usr/bin/kova" else "-rw-r--r--"
        if mode != want or owner != "root/root":
            failures.append("%s %s %s" % (mode, owner, path))
    # The changelog names the package's version (it comes from the build).
    with tempfile.TemporaryDirectory(prefix="kova-deb-x-") as x:
        subprocess.run(["dpkg-deb", "-x", deb, x], check=True)
        with gzip.open(os.path.join(x, "usr/share/doc/kova/changelog.Debian.gz"), "rt") as f:
            first = f.readline()
        if not first.startswith("kova (%s-1) " % version):
            failures.append("changelog.Debian starts %r" % first)
        with gzip.open(os.path.join(x, "usr/share/man/man1/kova.1.gz"), "rt") as f:
            th = f.readline()
        if '"kova %s"' % version not in th:
            failures.append("the manual page starts %r" % th)
    if shutil.which("lintian") is None:
        print("lintian is not installed: the policy checks were not run")
    else:
        proc = subprocess.run(["lintian", "--fail-on", "error,warning", "--suppress-tags",
                               "initial-upload-closes-no-bugs", deb], stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT)
        report = proc.stdout.decode("utf-8", "replace")
        print("lintian:\n" + report)
        if proc.returncode != 0:
            failures.append("lintian found errors or warnings")
    if not failures:
        print("%s: control fields, dependencies (%s) and %d files as expected" %
              (os.path.basename(deb), depends.strip(), len(files)))
    return failures


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--cpack", required=True)
    p.add_argument("--build", required=True)
    p.add_argument("--version", required=True)
    args = p.parse_args()
    out = tempfile.mkdtemp(prefix="kova-deb-")
    try:
        subprocess.run([args.cpack, "-G", "DEB", "-B", out, "--config", os.path.join(args.build, "CPackConfig.cmake")],
                       check=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        name = "kova_%s-1_amd64.deb" % args.version
        deb = os.path.join(out, name)
        if not os.path.exists(deb):
            print("no %s among %s" % (name, os.listdir(out)))
            return 1
        failures = check_deb(deb, args.version, os.path.join(args.build, "kova"))
        if failures:
            print("\n".join(failures))
            return 1
        return 0
    finally:
        shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
