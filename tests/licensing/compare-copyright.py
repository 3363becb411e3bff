# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Compares debian/copyright with the licence each file names, as the REUSE tool reads it.

Usage: python3 compare-copyright.py <tree>
"""

import os
import re
import sys

from debian.copyright import Copyright
from reuse.project import Project


def identifiers(expression):
    """The licence identifiers of an SPDX expression or a DEP-5 synopsis, as a set."""
    return set(re.findall(r"[A-Za-z0-9.+-]+", expression)) - {"and", "or", "with", "AND", "OR", "WITH"}


def main(tree):
    os.chdir(tree)
    with open("debian/copyright", encoding="utf-8") as f:
        copyright = Copyright(f, strict=True)
    standalone = {p.license.synopsis for p in copyright.all_license_paragraphs()}
    project = Project(tree)
    failures = []
    checked = 0
    for path in sorted(project.all_files()):
        relative = os.path.relpath(path, tree)
        named = set()
        for expression in project.spdx_info_of(path).spdx_expressions:
            named |= identifiers(str(expression))
        paragraph = copyright.find_files_paragraph(relative)
        if paragraph is None:
            failures.append(f"{relative}: no Files paragraph of debian/copyright covers it")
            continue
        debian = identifiers(paragraph.license.synopsis)
        checked += 1
        if named != debian:
            failures.append(
                f"{relative}: the file names {' '.join(sorted(named)) or 'no licence'}, "
                f"debian/copyright says {paragraph.license.synopsis}"
            )
    used = set()
    for paragraph in copyright.all_files_paragraphs():
        used |= identifiers(paragraph.license.synopsis)
        if paragraph.license.text:
            standalone.add(paragraph.license.synopsis)
    for licence in sorted(used - standalone):
        failures.append(f"debian/copyright names {licence} but gives no License paragraph for it")
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    if failures:
        print(f"{len(failures)} of {checked} files or licences disagree", file=sys.stderr)
        return 1
    print(f"debian/copyright gives each of {checked} files the licence that the file names")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
