#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: check-reuse.sh <source dir> <work dir>
# `reuse lint` passes on an export of the tracked sources (HEAD with any uncommitted changes to
# tracked files): every file names its copyright and licence (in its first lines, or through
# .reuse/dep5), and LICENSES/ holds the text of every licence used and no other. The texts are
# those that Debian ships in /usr/share/common-licenses, to the byte.
set -uo pipefail
here=$(dirname "$0")
. "$here/../package/common.sh"

source=$1 work=$2
require_tools reuse
export_sources "$source" "$work/tree" >/dev/null || exit 1

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

out=$(reuse --root "$work/tree" lint 2>&1)
status=$?
echo "$out"
[ $status -eq 0 ] || fail "reuse lint: the tree is not REUSE-compliant (exit status $status)"

# The licence texts are Debian's (which are the SPDX texts that reuse itself carries).
for pair in GPL-3.0-or-later:GPL-3 CC0-1.0:CC0-1.0; do
    spdx=${pair%%:*} debian=/usr/share/common-licenses/${pair#*:}
    if cmp -s "$work/tree/LICENSES/$spdx.txt" "$debian"; then
        echo "LICENSES/$spdx.txt is $debian"
    else
        fail "LICENSES/$spdx.txt differs from $debian"
    fi
done

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "the tree is REUSE-compliant"
