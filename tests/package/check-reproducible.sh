#!/usr/bin/env bash
# Usage: check-reproducible.sh <source dir> <first export dir> <second export dir>
# Builds the package a second time, from a second export of the same sources at another path
# whose files all carry a new time stamp (as a later checkout would), and compares it byte for
# byte with the first. On a difference it shows what differs.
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
one=$(package_of "$first") || exit 1
export_sources "$source" "$second" "$(cat "$first.rev")" || exit 1
# A later checkout: every file newer than in the first export.
find "$second" -exec touch {} +
build_export "$source" "$second" || exit 1
two=$(package_of "$second") || exit 1

if cmp -- "$one" "$two"; then
    echo "$(basename "$one") is the same, byte for byte, built in $first and in $second ($(stat -c %s "$one") bytes, sha256 $(sha256sum <"$one" | cut -d' ' -f1))"
    exit 0
fi
echo "FAIL: the two builds differ: $one $two" >&2
if command -v diffoscope >/dev/null; then
    timeout 300 diffoscope --text - "$one" "$two" | head -n 200 >&2
else
    echo "ar members:" >&2
    diff <(ar tv "$one") <(ar tv "$two") >&2
    echo "file lists:" >&2
    diff <(dpkg-deb -c "$one") <(dpkg-deb -c "$two") >&2
    cmp -l "$one" "$two" | head -n 20 >&2
fi
exit 1
