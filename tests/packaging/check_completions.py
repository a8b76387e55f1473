"""The shell completions the build writes from the help screen, run in the
shells themselves: bash's completion function called as bash calls it, in
a non-interactive shell; fish's `complete -C`; zsh in a real interactive
session on a tmux pane (zsh's completion needs its line editor). The zsh
and fish cases are skipped when the shell is not installed; bash's never.

In a folder holding the folders `sub` and `sub two`, the file `sub.txt`
and the file `-Q`: `kova -d` offers the three tree options, `kova -`
every option of the help screen with the combined forms, `kova s` the two
folders and not the file."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

TREE = ["-d", "-d2", "-d3"]
# Words `kova -` must offer (the combined and numbered forms among them),
# and words it must not: the removed -l, the help screen's placeholder -oN,
# the batch texts, and a file of the folder that looks like an option.
OFFERED = ["-a", "-a1", "-c", "-d", "-d2", "-d3", "-S0", "-S1", "-S2", "-o0", "-o1", "-o2", "-i", "-ii",
           "-,", "-?", "-b", "-v", "-1", "-2", "-4", "-6", "-e", "-n", "-s", "-t", "-z", "-r"]
NOT_OFFERED = ["-l", "-oN", "[", "]", "-Q"]
FOLDERS = ["sub", "sub two"]

BASH_DRIVER = r'''
source "$1"; shift
COMP_WORDS=(kova "$@"); COMP_CWORD=$#; COMP_LINE="kova $*"; COMP_POINT=${#COMP_LINE}
_kova kova "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
printf '%s\n' "${COMPREPLY[@]}"
'''


def fixture(work):
    folder = os.path.join(work, "here")
    for d in FOLDERS:
        os.makedirs(os.path.join(folder, d))
    for f in ("sub.txt", "-Q"):
        open(os.path.join(folder, f), "w").close()
    return folder


def check_offers(shell, word, got, failures):
    if word == "-d" and sorted(got) != TREE:
        failures.append("%s: kova -d offers %s" % (shell, got))
    elif word == "-":
        missing = [w for w in OFFERED if w not in got]
        wrong = [w for w in NOT_OFFERED if w in got] + [w for w in got if not w.startswith("-")]
        if missing or wrong or len(got) != len(set(got)):
            failures.append("%s: kova - offers %s (missing %s, not wanted %s)" % (shell, got, missing, wrong))
    elif word == "s" and sorted(w.rstrip("/") for w in got) != FOLDERS:
        failures.append("%s: kova s offers %s" % (shell, got))


def bash_cases(folder, here, failures):
    script = os.path.join(folder, "kova")
    for word in ("-", "-d", "s"):
        proc = subprocess.run(["bash", "--norc", "--noprofile", "-c", BASH_DRIVER, "bash", script, word], cwd=here,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        if proc.returncode != 0 or proc.stderr:
            failures.append("bash %s: status %d, %r" % (word, proc.returncode, proc.stderr))
        check_offers("bash", word, proc.stdout.decode().splitlines(), failures)


def fish_cases(folder, here, failures):
    if shutil.which("fish") is None:
        print("fish is not installed: its completion was not run")
        return
    script = os.path.join(folder, "kova.fish")
    for word in ("-", "-d", "s"):
        proc = subprocess.run(["fish", "--no-config", "-c", "source $argv[1]; complete -C \"kova $argv[2]\"",
                               script, word], cwd=here, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=60, env=dict(os.environ, HOME=here))
        lines = proc.stdout.decode().splitlines()
        if proc.returncode != 0 or proc.stderr:
            failures.append("fish %s: status %d, %r" % (word, proc.returncode, proc.stderr))
        check_offers("fish", word, [line.split("\t")[0] for line in lines], failures)
        if word.startswith("-") and not all("\t" in line for line in lines):
            failures.append("fish %s: an offer without its meaning: %s" % (word, lines))


def zsh_case(folder, here, failures):
    if shutil.which("zsh") is None or shutil.which("tmux") is None:
        print("zsh or tmux is not installed: zsh's completion was not run")
        return
    socket = "kova-zsh-%d" % os.getpid()
    tmux = ["tmux", "-L", socket, "-f", "/dev/null"]
    env = dict(os.environ, HOME=here, ZDOTDIR=here, TERM="xterm")
    env.pop("TMUX", None)
    try:
        subprocess.run(tmux + ["new-session", "-d", "-x", "160", "-y", "40", "-c", here, "zsh -f"], env=env,
                       check=True)
        setup = "fpath=(%s $fpath); autoload -Uz compinit; compinit -u -D" % folder
        subprocess.run(tmux + ["send-keys", "-t", "0", setup, "Enter"], check=True)
        subprocess.run(tmux + ["send-keys", "-t", "0", "kova -d", "Tab"], check=True)
        deadline = time.time() + 30
        screen = ""
        while time.time() < deadline:
            screen = subprocess.run(tmux + ["capture-pane", "-p", "-t", "0"], stdout=subprocess.PIPE).stdout.decode()
            if "-d3" in screen:
                break
            time.sleep(0.2)
        # zsh lists each offer with its meaning: "-d2  -- dir TREE: file/directory counts".
        offers = [line.split()[0] for line in screen.splitlines() if " -- " in line]
        if sorted(offers) != TREE or "dir TREE" not in screen:
            failures.append("zsh: kova -d<Tab> shows:\n" + screen)
    finally:
        subprocess.run(tmux + ["kill-server"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--folder", required=True, help="where the build wrote kova, _kova and kova.fish")
    args = p.parse_args()
    work = tempfile.mkdtemp(prefix="kova-complete-")
    try:
        here = fixture(work)
        failures = []
        bash_cases(args.folder, here, failures)
        fish_cases(args.folder, here, failures)
        zsh_case(args.folder, here, failures)
        if failures:
            print("\n".join(failures))
            return 1
        print("the completions offered the options, the tree forms and the folders")
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
