#!/usr/bin/python3
"""Checks that the shipped game data is what the world tables generate, and
that it passes the world's own validation.

    python3 tools/world/check_shipped.py DATA_ROOT

Generates the world into a temporary folder, compares every file it writes
with the same file under DATA_ROOT byte for byte, then validates DATA_ROOT.
Exit status 1 names every file that differs or is missing, or the failed
validation: an edit to data/ by hand, or to a table without regenerating,
is caught here.
"""

import filecmp
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip())
        return 2
    data_root = argv[1]
    problems = []
    with tempfile.TemporaryDirectory() as out:
        subprocess.run([sys.executable, os.path.join(HERE, "generate.py"), out],
                       check=True, stdout=subprocess.DEVNULL)
        for folder, _, files in os.walk(out):
            for name in sorted(files):
                generated = os.path.join(folder, name)
                relative = os.path.relpath(generated, out)
                shipped = os.path.join(data_root, relative)
                if not os.path.isfile(shipped):
                    problems.append(f"missing in the data folder: {relative}")
                elif not filecmp.cmp(generated, shipped, shallow=False):
                    problems.append(f"differs from what the tables generate: {relative}")
    validation = subprocess.run([sys.executable, os.path.join(HERE, "validate.py"), data_root])
    if validation.returncode != 0:
        problems.append("validate.py failed on the data folder")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
