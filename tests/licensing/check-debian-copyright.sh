#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: check-debian-copyright.sh <source dir> <work dir>
# debian/copyright, Debian's account of the sources, tells the truth about every file of an export
# of the tracked sources: the last Files paragraph that matches a file names the licence that the
# file itself names (its SPDX lines, or .reuse/dep5), and every licence named has its paragraph.
set -uo pipefail
here=$(dirname "$0")
. "$here/../package/common.sh"

source=$1 work=$2
require_tools reuse
export_sources "$source" "$work/tree" >/dev/null || exit 1
# Debian's python3, with the modules of reuse and python3-debian (a dependency of reuse).
/usr/bin/python3 "$here/compare-copyright.py" "$work/tree"
