"""The README's install commands, run as written and in their order in a
fresh copy of the source, made the way a checkout or an archive under
umask 002 makes one (group-writable files and folders), with that umask
kept for the build: every installed file then still has mode 0644 (the
program 0755, folders 0755), the installed kova runs from PATH, and the
Debian package made from that build passes the package checks."""

import argparse
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile

import check_deb

SECTION = "## Installing and packages"


def install_commands(readme):
    """The first sh block after the install heading."""
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    at = text.index(SECTION)
    m = re.search(r"```sh\n(.*?)```", text[at:], re.S)
    return m.group(1)


def source_files(source):
    """The files of a fresh copy: what git tracks, and new files not ignored;
    without git, everything but the build folders."""
    try:
        out = subprocess.run(["git", "-C", source, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                             check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
        return [n for n in out.decode().split("\0") if n and os.path.isfile(os.path.join(source, n))]
    except (OSError, subprocess.CalledProcessError):
        names = []
        for dirpath, dirs, files in os.walk(source):
            dirs[:] = [d for d in dirs if d not in ("build", ".git")]
            names += [os.path.relpath(os.path.join(dirpath, f), source) for f in files]
        return names


def copy_tree(source, names, dest):
    """Copies with the modes a checkout under umask 002 gives."""
    for name in names:
        target = os.path.join(dest, name)
        os.makedirs(os.path.dirname(target), mode=0o775, exist_ok=True)
        shutil.copyfile(os.path.join(source, name), target)
        executable = os.stat(os.path.join(source, name)).st_mode & stat.S_IXUSR
        os.chmod(target, 0o775 if executable else 0o664)


def modes_under(root):
    """Files and folders under root whose mode is not the one wanted."""
    wrong = []
    for dirpath, dirs, files in os.walk(root):
        for d in dirs:
            mode = stat.S_IMODE(os.stat(os.path.join(dirpath, d)).st_mode)
            if mode != 0o755:
                wrong.append("%o %s/" % (mode, os.path.relpath(os.path.join(dirpath, d), root)))
        for f in files:
            path = os.path.join(dirpath, f)
            mode = stat.S_IMODE(os.stat(path).st_mode)
            want = 0o755 if os.path.relpath(path, root) == "bin/kova" else 0o644
            if mode != want:
                wrong.append("%o %s" % (mode, os.path.relpath(path, root)))
    return wrong


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--source", required=True)
    p.add_argument("--cpack", required=True)
    p.add_argument("--version", required=True)
    args = p.parse_args()
    os.umask(0o002)
    work = tempfile.mkdtemp(prefix="kova-fresh-")
    try:
        copy = os.path.join(work, "kova")
        copy_tree(args.source, source_files(args.source), copy)
        home = os.path.join(work, "home")
        os.makedirs(home)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "LANG": "C.UTF-8",
               "CMAKE_BUILD_PARALLEL_LEVEL": str(os.cpu_count() or 2)}
        commands = install_commands(os.path.join(copy, "README.md"))
        print("the README's install commands:\n" + commands)
        proc = subprocess.run(["bash", "-euo", "pipefail", "-c", commands], cwd=copy, env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if proc.returncode != 0:
            print(proc.stdout.decode("utf-8", "replace")[-6000:])
            print("the README's install commands failed with status %d" % proc.returncode)
            return 1
        failures = []
        prefix = os.path.join(home, ".local")
        failures += ["installed with mode " + w for w in modes_under(prefix)]
        run_env = dict(env, PATH=os.path.join(prefix, "bin") + os.pathsep + env["PATH"])
        listed = os.path.join(work, "listed")
        os.makedirs(os.path.join(listed, "sub"))
        proc = subprocess.run(["kova", "-b"], cwd=listed, env=run_env, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=60)
        if (proc.returncode, proc.stdout) != (0, b"sub\n"):
            failures.append("installed kova -b: status %d, out %r, err %r" % (proc.returncode, proc.stdout, proc.stderr))

        # The package from the same build, still under umask 002.
        build = os.path.join(copy, "build", "run")
        out = os.path.join(work, "packages")
        subprocess.run([args.cpack, "-G", "DEB", "-B", out, "--config", os.path.join(build, "CPackConfig.cmake")],
                       check=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        deb = os.path.join(out, "kova_%s-1_amd64.deb" % args.version)
        if not os.path.exists(deb):
            failures.append("no package among %s" % os.listdir(out))
        else:
            failures += check_deb.check_deb(deb, args.version, os.path.join(build, "kova"))
        if failures:
            print("\n".join(failures))
            return 1
        print("a fresh copy under umask 002: the README's commands installed kova with modes 0644 and 0755, "
              "and its package passed the package checks")
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
