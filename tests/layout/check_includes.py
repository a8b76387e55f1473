"""The include rules of src/, checked on every source file:

1. Layers. A file may include headers of its own folder and of the folders
   its row in LAYERS names, nothing else: includes point downwards only, and
   no report includes another report.
2. System headers. Outside the backend folders (SYSTEM_HEADER_FOLDERS) a
   file includes only C++ standard library headers (STANDARD_HEADERS) and
   the project's own headers, quoted as "folder/file.h" from src/.

Prints one line per broken rule and fails when there is one.
Usage: check_includes.py SRC_DIR
"""

import pathlib
import re
import sys

# Bottom-up. Each folder of src/ with the folders it may include besides
# its own; a folder missing here is an error until it gets its row.
LAYERS = {
    "platform": (),  # the interface the backends implement
    "platform/posix": ("platform",),
    "platform/win32": ("platform",),
    "util": ("platform",),
    "diag": ("platform", "util"),  # beside util, and may use it
    "core": ("platform", "util", "diag"),  # the settings and the state of one run
    # config and console are one level; the default configuration file
    # reports a failure to write it on screen, so config may use the output
    # primitives, never the other way round.
    "config": ("platform", "util", "diag", "core", "console"),
    "console": ("platform", "util", "diag", "core"),
    # The reports: none includes another.
    "listing": ("platform", "util", "diag", "core", "config", "console"),
    "tree": ("platform", "util", "diag", "core", "config", "console"),
    "drives": ("platform", "util", "diag", "core", "config", "console"),
    "control": ("platform", "util", "diag", "core", "config", "console", "listing", "tree", "drives"),
}

# Only these folders talk to the operating system.
SYSTEM_HEADER_FOLDERS = ("platform/posix", "platform/win32")

STANDARD_HEADERS = frozenset("""
    algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
    condition_variable coroutine deque exception execution expected filesystem flat_map flat_set format
    forward_list fstream functional future generator initializer_list iomanip ios iosfwd iostream istream
    iterator latch limits list locale map mdspan memory memory_resource mutex new numbers numeric optional
    ostream print queue random ranges ratio regex scoped_allocator semaphore set shared_mutex
    source_location span spanstream sstream stack stacktrace stdexcept stdfloat stop_token streambuf string
    string_view strstream syncstream system_error thread tuple type_traits typeindex typeinfo
    unordered_map unordered_set utility valarray variant vector version
    cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg cstddef
    cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
""".split())

SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".hxx", ".c", ".cc", ".cpp", ".cxx", ".inc", ".inl", ".ipp", ".tpp")

_DIRECTIVE = re.compile(r"^\s*#\s*(include|include_next|import)\b\s*(.*)$")
_HAS_INCLUDE = re.compile(r"__has_include(?:_next)?\s*\(\s*([<\"][^>\"]*[>\"])\s*\)")
_CHAR_PREFIXES = ("L", "u", "U", "u8")


def strip_comments(text):
    """The text with every comment blanked (line breaks kept, so line numbers
    hold) and string and character literals left as they are, so that a
    "/*" inside a string starts no comment."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif text.startswith('R"', i) and _token_before(text, i) in ("",) + _CHAR_PREFIXES:
            m = re.match(r'R"([^()\\\s]{0,16})\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            close = text.find(")" + m.group(1) + '"', i + m.end())
            end = n if close < 0 else close + len(m.group(1)) + 2
            out.append(text[i:end])
            i = end
        elif c == '"' or (c == "'" and not _is_digit_separator(text, i)):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def _token_before(text, i):
    j = i
    while j > 0 and (text[j - 1].isalnum() or text[j - 1] == "_"):
        j -= 1
    return text[j:i]


def _is_digit_separator(text, i):
    """A quote inside a number (1'000'000) rather than a character literal."""
    before = _token_before(text, i)
    return bool(before) and before not in _CHAR_PREFIXES and before[0].isdigit()


def folder_of(rel_dir):
    """The row of LAYERS a folder (relative to src/, '/'-separated) belongs to."""
    best = None
    for name in LAYERS:
        if (rel_dir == name or rel_dir.startswith(name + "/")) and (best is None or len(name) > len(best)):
            best = name
    return best


def includes_of(text):
    """(line number, operand) of every include directive and __has_include."""
    found = []
    for number, line in enumerate(strip_comments(text).splitlines(), 1):
        m = _DIRECTIVE.match(line)
        if m:
            found.append((number, m.group(2).strip()))
        elif re.match(r"^\s*#", line):
            found += [(number, operand) for operand in _HAS_INCLUDE.findall(line)]
    return found


def check(src):
    """Every broken rule under src as 'path:line: message', in path order."""
    src = pathlib.Path(src).resolve()
    problems = []
    for path in sorted(p for p in src.rglob("*") if p.is_file() and p.suffix in SOURCE_SUFFIXES):
        rel = path.relative_to(src).as_posix()
        shown = "src/" + rel
        own = folder_of(path.parent.relative_to(src).as_posix())
        if own is None:
            problems.append("%s: the folder has no layer: give it a row in LAYERS of %s" % (
                shown, pathlib.Path(__file__).name))
            continue
        system_allowed = own in SYSTEM_HEADER_FOLDERS
        for number, operand in includes_of(path.read_text(encoding="utf-8", errors="replace")):
            problem = _check_include(src, path, own, system_allowed, operand)
            if problem:
                problems.append("%s:%d: %s" % (shown, number, problem))
    return problems


def _check_include(src, path, own, system_allowed, operand):
    if operand.startswith("<") and ">" in operand:
        name = operand[1:operand.index(">")]
        if system_allowed or name in STANDARD_HEADERS:
            return None
        return "<%s> is not a C++ standard header; only %s include system headers" % (
            name, " and ".join("src/" + f for f in SYSTEM_HEADER_FOLDERS))
    if not (operand.startswith('"') and operand.count('"') >= 2):
        return None if system_allowed else "include %s: name a header directly" % operand
    name = operand[1:operand.index('"', 1)]
    target = _resolve(src, path, name)
    if target is None:
        return None if system_allowed else '"%s" is not a header under src/' % name
    theirs = folder_of(target.parent.relative_to(src).as_posix())
    if theirs == own or theirs in LAYERS[own]:
        return None
    if theirs is None:
        return '"%s" is in a folder with no layer' % name
    return '%s may not include %s: "%s"' % (own, theirs, name)


def _resolve(src, path, name):
    """Where the compiler finds a quoted header: beside the file, else from src/."""
    for base in (path.parent, src):
        candidate = (base / name).resolve()
        if candidate.is_file():
            try:
                candidate.relative_to(src)
            except ValueError:
                return None
            return candidate
    return None


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    problems = check(argv[1])
    for p in problems:
        print(p)
    if problems:
        print("%d include rule(s) broken; the rules are at the top of %s" % (len(problems), argv[0]))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
