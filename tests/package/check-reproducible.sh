#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: check-reproducible.sh <source dir> <first export dir> <second export dir>
# Builds the packages a second time, from a second export of the same sources at another path
# whose files all carry a new time stamp (as a later checkout would), and compares both, tavrin
# and tavrin-dbgsym, byte for byte with the first build's. The second build skips the tests
# (DEB_BUILD_OPTIONS=nocheck), which must not change the packages either. On a difference it
# shows what differs.
set -uo pipefail
here=$(dirname "$0")
. "$here/common.sh"

source=$1 first=$2 second=$3
case "$second" in
"$first" | "$first"/*)
    echo "the second export must lie outside the first: $second" >&2
    exit 2
    ;;
esac
one=$(package_of "$first") && one_dbgsym=$(dbgsym_of "$first") || exit 1
export_sources "$source" "$second" "$(cat "$first.rev")" || exit 1
# A later checkout: every file newer than in the first export.
find "$second" -exec touch {} +
build_export "$second" nocheck || exit 1
two=$(package_of "$second") && two_dbgsym=$(dbgsym_of "$second") || exit 1

# same <first package> <second package>: compares the two, and shows what differs.
same() {
    if cmp -- "$1" "$2"; then
        echo "$(basename "$1") is the same, byte for byte, built in $first and in $second ($(stat -c %s "$1") bytes, sha256 $(sha256sum <"$1" | cut -d' ' -f1))"
        return 0
    fi
    echo "FAIL: the two builds differ: $1 $2" >&2
    if command -v diffoscope >/dev/null; then
        timeout 300 diffoscope --text - "$1" "$2" | head -n 200 >&2
    else
        echo "ar members:" >&2
        diff <(ar tv "$1") <(ar tv "$2") >&2
        echo "file lists:" >&2
        diff <(dpkg-deb -c "$1") <(dpkg-deb -c "$2") >&2
        cmp -l "$1" "$2" | head -n 20 >&2
    fi
    return 1
}
status=0
same "$one" "$two" || status=1
same "$one_dbgsym" "$two_dbgsym" || status=1
exit $status
