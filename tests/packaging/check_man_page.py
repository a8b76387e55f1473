"""The manual page: `options` checks that every option of the program's own
help screen has an entry in the page's OPTIONS section; `groff` renders it
with every warning on and fails on any (status 77, a skip, without groff)."""

import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

# Macros whose words alternate between two fonts and are joined without a
# space when rendered; the others join theirs with spaces.
JOINED = {".BI", ".BR", ".IB", ".IR", ".RB", ".RI"}
ESCAPES = [(r"\-", "-"), (r"\(dq", '"'), (r"\(aq", "'"), (r"\e", "\\"), (r"\&", ""), (r"\%", "")]


def plain(line):
    """The text of one source line as it reads on the page."""
    if line.startswith("."):
        macro, _, rest = line.partition(" ")
        words = shlex.split(rest.replace("\\", "\\\\"))
        line = ("" if macro in JOINED else " ").join(words)
    line = re.sub(r"\\f[BIRP]", "", line)
    for escape, text in ESCAPES:
        line = line.replace(escape, text)
    return line


def page_tags(page):
    """The tags of the .TP items in the OPTIONS section, each of several
    spellings (-S0, -S1) on its own."""
    with open(page, encoding="utf-8") as f:
        lines = f.read().split("\n")
    tags, section = set(), None
    for i, line in enumerate(lines):
        if line.startswith(".SH "):
            section = plain(line).strip()
        elif section == "OPTIONS" and line == ".TP" and i + 1 < len(lines):
            tags.update(t.strip() for t in plain(lines[i + 1]).split(", "))
    return tags


def help_options(kova):
    """The options the help screen lists: the first word of each line that
    begins with a dash or a bracket after its indent."""
    home = tempfile.mkdtemp(prefix="kova-man-")
    try:
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home)
        env.pop("kova", None)
        out = subprocess.run([os.path.abspath(kova), "-?"], cwd=home, env=env, stdout=subprocess.PIPE, check=True).stdout
    finally:
        shutil.rmtree(home, ignore_errors=True)
    options = []
    for line in out.decode("latin-1").split("\n"):
        m = re.match(r"   ([-\[\]]\S*)", line)
        if m:
            options.append(m.group(1))
    return options


def check_options(page, kova):
    tags = page_tags(page)
    options = help_options(kova)
    if len(options) < 30:
        print("the help screen gave only %d options: %s" % (len(options), options))
        return 1
    # The batch texts are shown as ["string" on the help screen and as
    # [prefix in the page: the bracket is the option.
    missing = [o for o in options if (o[0] if o[0] in "[]" else o) not in
               {t[0] if t[:1] in ("[", "]") else t for t in tags}]
    if missing:
        print("options of the help screen without an entry in the page: " + " ".join(missing))
        print("entries of the page: " + " ".join(sorted(tags)))
        return 1
    print("%d options of the help screen, all in the page" % len(options))
    return 0


def check_groff(page):
    if shutil.which("groff") is None:
        print("groff is not installed: the page's warnings were not checked")
        return 77
    proc = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z", page],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    warnings = proc.stderr.decode("utf-8", "replace")
    if proc.returncode != 0 or warnings:
        print("groff (status %d):\n%s" % (proc.returncode, warnings))
        return 1
    print("groff: no warnings")
    return 0


def main():
    p = argparse.ArgumentParser()
    p.add_argument("check", choices=["options", "groff"])
    p.add_argument("--page", required=True)
    p.add_argument("--kova", required=True)
    args = p.parse_args()
    if args.check == "options":
        return check_options(args.page, args.kova)
    return check_groff(args.page)


if __name__ == "__main__":
    sys.exit(main())
