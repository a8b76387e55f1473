"""Shared helpers for the end-to-end tests: run the real binary (natively or
under wine) on real fixture folders and compare what it prints.

Every test script takes `--kova PATH` and, for the Windows build,
`--wine PATH`. Outputs are normalised so that one golden text serves both
builds: CR LF becomes LF, and the fixture's root in either path form becomes
`<ROOT>` with `/` as the separator.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ARGS = None


def parse_args():
    global ARGS
    p = argparse.ArgumentParser()
    p.add_argument("--kova", required=True)
    p.add_argument("--wine", default=None)
    ARGS, rest = p.parse_known_args()
    return [sys.argv[0]] + rest


def main():
    """Entry point of every test script: unittest with our arguments removed."""
    argv = parse_args()
    unittest.main(argv=argv, verbosity=2)


def is_wine():
    # Scripts may ask at import time, before main() has run.
    if ARGS is None:
        parse_args()
    return ARGS.wine is not None


def wine_path(posix_path):
    """The path as the Windows build sees it (wine maps / to Z:)."""
    return "Z:" + os.path.abspath(posix_path).replace("/", "\\")


class Kova:
    """One private copy of the program per test class: its own folder for the
    configuration file beside the executable (Windows) or its own
    configuration home (POSIX), so parallel tests never share a kova.ini."""

    def __init__(self):
        self.home = tempfile.mkdtemp(prefix="kova-e2e-")
        self.config_home = os.path.join(self.home, "config")
        os.makedirs(self.config_home)
        if is_wine():
            bindir = os.path.join(self.home, "bin")
            os.makedirs(bindir)
            self.exe = os.path.join(bindir, "kova.exe")
            shutil.copy2(ARGS.kova, self.exe)
        else:
            self.exe = os.path.abspath(ARGS.kova)

    def cleanup(self):
        shutil.rmtree(self.home, ignore_errors=True)

    def env(self, extra=None):
        env = dict(os.environ)
        env["TZ"] = "UTC"
        env["HOME"] = self.home
        env["XDG_CONFIG_HOME"] = self.config_home
        env.pop("NO_COLOR", None)
        env.pop("kova", None)
        env.pop("KOVA_TRACE", None)
        if is_wine():
            env.setdefault("WINEDEBUG", "-all")
            env.setdefault("WINEDLLOVERRIDES", "winemenubuilder.exe=d;winedbg.exe=d")
        if extra:
            env.update(extra)
        return env

    def command(self, args):
        if is_wine():
            return [ARGS.wine, self.exe] + list(args)
        return [self.exe] + list(args)

    def run(self, args, cwd, env=None, stdin=subprocess.DEVNULL, timeout=60):
        """Runs with output redirected; returns (status, stdout bytes, stderr text)."""
        proc = subprocess.run(self.command(args), cwd=cwd, env=self.env(env), stdin=stdin,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        err = "\n".join(line for line in proc.stderr.decode("utf-8", "replace").splitlines()
                        if "Read access denied for device" not in line)
        return proc.returncode, proc.stdout, err


def normalise(out, root):
    """Bytes to text with one form for both builds (see the module text)."""
    text = out.replace(b"\r\n", b"\n").decode("latin-1")
    root = os.path.abspath(root)
    for form in (wine_path(root), root):
        text = text.replace(form, "<ROOT>")
    # Paths below the root use the builds' separators: show them as '/'.
    lines = []
    for line in text.split("\n"):
        if "<ROOT>" in line:
            head, _, tail = line.partition("<ROOT>")
            line = head + "<ROOT>" + tail.replace("\\", "/")
        lines.append(line)
    return "\n".join(lines)


class Fixture:
    """A temporary folder of files with fixed sizes and times."""

    def __init__(self, prefix="kova-fx-"):
        self.root = tempfile.mkdtemp(prefix=prefix)

    def path(self, rel):
        return os.path.join(self.root, rel)

    def file(self, rel, size=0, mtime=None, content=None):
        p = self.path(rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "wb") as f:
            if content is not None:
                f.write(content)
            elif size:
                f.truncate(size)
        if mtime is not None:
            os.utime(p, (mtime, mtime))
        return p

    def dir(self, rel, mtime=None):
        p = self.path(rel)
        os.makedirs(p, exist_ok=True)
        if mtime is not None:
            os.utime(p, (mtime, mtime))
        return p

    def cleanup(self):
        for dirpath, dirnames, _ in os.walk(self.root):
            for d in dirnames:
                try:
                    os.chmod(os.path.join(dirpath, d), 0o755)
                except OSError:
                    pass
        shutil.rmtree(self.root, ignore_errors=True)
