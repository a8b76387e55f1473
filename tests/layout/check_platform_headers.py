"""The core talks to the operating system only through the platform
interface: no file outside src/platform includes an operating-system
header. Prints the offending lines and fails when one does."""

import pathlib
import re
import sys

OS_HEADER = re.compile(
    r'^\s*#\s*include\s*[<"](windows|winbase|wincon|winioctl|winnetwk|shlwapi|shlobj|objbase|ntddscsi|'
    r'unistd|dirent|termios|fcntl|poll|signal|pwd|mntent|io|direct|conio|sys/[a-z_]+)\.h[>"]')


def main():
    src = pathlib.Path(sys.argv[1])
    bad = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".hpp", ".cpp", ".cc") or "platform" in path.relative_to(src).parts[:1]:
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            if OS_HEADER.match(line):
                bad.append(f"{path}:{number}: {line.strip()}")
    for b in bad:
        print(b)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
