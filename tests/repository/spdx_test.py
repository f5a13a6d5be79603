#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every tracked file that can hold a comment states its licence on one line
at its top, so that a file added later cannot go without it.

usage: spdx_test.py SOURCE_DIR
The line is the file's first, or its second after a "#!" line, an XML
declaration or a manual page's title line (scdoc wants that one first).
"""
import fnmatch
import os
import sys

from tracked_files import Check

LICENCE = "SPDX-License-Identifier: GPL-3.0-or-later"

# No licence line: the licence texts themselves, the documentation, and data
# whose format has no room for a comment (the shipped files, the package's
# list of configuration files, the fuzz targets' examples, expected outputs,
# pictures).
EXEMPT = ["COPYING", "packaging/copyright", "packaging/conffiles", "*.md", "*.png", "data/*", "fuzz/*/*",
          "tests/videotex/expected/*", "tests/videotex/expected_1b/*",
          "tests/render/corpus_pixels.txt", "tests/render/corpus_pixels_1b.txt", "tests/render/corpus_outputs.txt"]

# The comment that holds the line, by file name; every other file takes "#".
COMMENTS = [("*.cpp", "// {}"), ("*.h", "// {}"), ("*.scd", "; {}"), ("*.xml", "<!-- {} -->")]

def Matches(path, patterns):
    return any(fnmatch.fnmatch(path, pattern) for pattern in patterns)


def ExpectedLine(path):
    for pattern, comment in COMMENTS:
        if fnmatch.fnmatch(path, pattern):
            return comment.format(LICENCE)
    return "# " + LICENCE


def LicenceRow(path, lines):
    """The row the line belongs on: after a line that must come first."""
    if lines and (lines[0].startswith("#!") or lines[0].startswith("<?xml") or path.endswith(".scd")):
        return 1
    return 0


def Faults(root, files):
    faults = []
    for path in files:
        full = os.path.join(root, path)
        if Matches(path, EXEMPT) or not os.path.isfile(full):
            continue
        with open(full, encoding="utf-8", errors="replace") as f:
            lines = f.read().split("\n", 2)[:2]
        row = LicenceRow(path, lines)
        if row >= len(lines) or lines[row] != ExpectedLine(path):
            faults.append("%s: line %d should be `%s`" % (path, row + 1, ExpectedLine(path)))
    return faults


def Summary(faults, files):
    text = "%d of %d tracked files lack their licence line" % (len(faults), len(files))
    if faults:
        text += "\nA file whose format has no room for a comment goes in EXEMPT, in tests/repository/spdx_test.py"
    return text


if __name__ == "__main__":
    sys.exit(Check(Faults, Summary))
