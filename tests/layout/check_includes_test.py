"""The include checker on small made-up source trees: a clean tree passes,
and each kind of broken rule is reported at its line."""

import os
import pathlib
import shutil
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_includes  # noqa: E402

# A tree that keeps every rule: each layer uses the ones below it, the
# backends include system headers.
CLEAN = {
    "platform/utf.h": "#include <string>\n#include <cstdint>\n",
    "platform/utf.cpp": '#include "platform/utf.h"\n',
    "platform/posix/files.cpp": '#include <unistd.h>\n#include <sys/stat.h>\n#include "platform/utf.h"\n'
                                '#include "files.h"\n',
    "platform/posix/files.h": "#include <dirent.h>\n",
    "platform/win32/console.cpp": '#include <windows.h>\n#include "platform/utf.h"\n',
    "util/commas.cpp": '#include "util/commas.h"\n#include "platform/utf.h"\n#include <vector>\n',
    "util/commas.h": "#pragma once\n",
    "diag/trace.cpp": '#include "util/commas.h"\n',
    "core/settings.h": '#include "diag/trace.h"\n',
    "diag/trace.h": "",
    "config/reader.cpp": '#include "core/settings.h"\n',
    "console/output.cpp": '#include "core/settings.h"\n',
    "console/output.h": "",
    "listing/display.cpp": '#include "console/output.h"\n#include "config/reader.h"\n',
    "config/reader.h": "",
    "tree/tree.h": "",
    "drives/volume.h": "",
    "control/driver.cpp": '#include "listing/display.h"\n#include "tree/tree.h"\n#include "drives/volume.h"\n',
    "listing/display.h": "",
}


class CheckIncludes(unittest.TestCase):
    def setUp(self):
        self.src = pathlib.Path(tempfile.mkdtemp(prefix="kova-layout-")) / "src"
        self.addCleanup(shutil.rmtree, self.src.parent)

    def problems(self, changes):
        files = dict(CLEAN, **changes)
        for rel, text in files.items():
            path = self.src / rel
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        return check_includes.check(self.src)

    def test_a_clean_tree_passes(self):
        self.assertEqual(self.problems({}), [])

    def test_each_broken_rule_is_reported_at_its_line(self):
        cases = [
            ("an upward include", "util/commas.cpp", '#include <vector>\n#include "core/settings.h"\n',
             'src/util/commas.cpp:2: util may not include core: "core/settings.h"'),
            ("a report includes another report", "listing/display.cpp", '#include "tree/tree.h"\n',
             'src/listing/display.cpp:1: listing may not include tree: "tree/tree.h"'),
            ("console does not use config", "console/output.cpp", '#include "config/reader.h"\n',
             'src/console/output.cpp:1: console may not include config: "config/reader.h"'),
            ("the interface includes a backend", "platform/utf.cpp", '#include "posix/files.h"\n',
             'src/platform/utf.cpp:1: platform may not include platform/posix: "posix/files.h"'),
            ("a system header in the platform interface", "platform/utf.cpp", "#include <windows.h>\n",
             "src/platform/utf.cpp:1: <windows.h> is not a C++ standard header"),
            ("a system header in util", "util/commas.cpp", "#include <cstdio>\n#  include <pthread.h>\n",
             "src/util/commas.cpp:2: <pthread.h> is not a C++ standard header"),
            ("a C header where the C++ one is meant", "diag/trace.cpp", "#include <time.h>\n",
             "src/diag/trace.cpp:1: <time.h> is not a C++ standard header"),
            ("a quoted system header", "core/settings.h", '#include "windows.h"\n',
             'src/core/settings.h:1: "windows.h" is not a header under src/'),
            ("a probe for a system header", "core/settings.h", "#if __has_include(<unistd.h>)\n#endif\n",
             "src/core/settings.h:1: <unistd.h> is not a C++ standard header"),
            ("a folder with no layer", "extra/thing.cpp", "",
             "src/extra/thing.cpp: the folder has no layer"),
        ]
        for what, rel, text, expected in cases:
            with self.subTest(what):
                problems = self.problems({rel: text})
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith(expected), problems[0])
            shutil.rmtree(self.src)

    def test_comments_hide_includes_and_strings_do_not(self):
        text = ('// #include <windows.h>\n/* #include "control/driver.h"\n */\n'
                'const char* glob = "C:/*.txt"; int n = 1\'000;\n#include <unistd.h>\n')
        self.assertEqual(self.problems({"util/commas.cpp": text}),
                         ["src/util/commas.cpp:5: <unistd.h> is not a C++ standard header; only "
                          "src/platform/posix and src/platform/win32 include system headers"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
