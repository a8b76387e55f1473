#!/usr/bin/env python3
"""Makes the tree of the tree benchmark: three levels below the root (30,
then 30 in each, then 35 in each: 32,430 directories), about 9 files in
every directory (300,000 in all), sizes 0 to 100 KB made sparse with
ftruncate, so the tree takes almost no disk. The same seed gives the same
tree.

    make_tree.py ROOT [FILES [A,B,C]]

FILES: default 300000, spread over the directories; A,B,C: the directories
in each of the three levels (default 30,30,35)."""
import os
import random
import sys

root = sys.argv[1]
rnd = random.Random(2026)
fan_a, fan_b, fan_c = (int(n) for n in (sys.argv[3] if len(sys.argv) > 3 else "30,30,35").split(","))
dirs = [root]
for a in range(fan_a):
    pa = os.path.join(root, "level%02d" % a)
    dirs.append(pa)
    for b in range(fan_b):
        pb = os.path.join(pa, "sub%02d" % b)
        dirs.append(pb)
        for c in range(fan_c):
            dirs.append(os.path.join(pb, "leaf%02d" % c))
total_files = int(sys.argv[2]) if len(sys.argv) > 2 else 300000
for d in dirs:
    os.makedirs(d, exist_ok=True)
per = total_files // len(dirs)
extra = total_files - per * len(dirs)
for i, d in enumerate(dirs):
    for f in range(per + (1 if i < extra else 0)):
        fd = os.open(os.path.join(d, "file%02d.%s" % (f, ("c", "txt", "o", "dat")[f % 4])), os.O_WRONLY | os.O_CREAT, 0o644)
        os.ftruncate(fd, rnd.randrange(0, 100001))
        os.close(fd)
print("%d directories, %d files" % (len(dirs), total_files))
