#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: check-lintian.sh <export dir> <work dir>
# Runs Debian's checker on the packages built in <export dir>, the source package, tavrin and
# tavrin-dbgsym: every error (E:) or warning (W:) fails the test; information (I:), pedantic (P:)
# and experimental (X:) tags are printed.
# First it makes sure that the checker does report on this machine, with a copy of the package
# that lacks its copyright file.
set -uo pipefail
here=$(dirname "$0")
. "$here/common.sh"

target=$1 work=$2
require_tools lintian
deb=$(package_of "$target") && dbgsym=$(dbgsym_of "$target") && dsc=$(source_of "$target") || exit 1
rm -rf -- "$work"
mkdir -p -- "$work"

# lintian complains on stderr about running as root; only its tags go to stdout.
run_lintian() {
    lintian --pedantic --display-info --display-experimental --tag-display-limit 0 "$@" 2>"$work/stderr"
}

dpkg-deb -R "$deb" "$work/broken" &&
    rm "$work/broken/usr/share/doc/tavrin/copyright" &&
    dpkg-deb --root-owner-group -b "$work/broken" "$work/broken.deb" >/dev/null || {
    echo "FAIL: could not make the package without copyright file" >&2
    exit 1
}
broken_out=$(run_lintian "$work/broken.deb")
if ! grep -q '^E: tavrin: no-copyright-file' <<<"$broken_out"; then
    echo "FAIL: lintian does not report a package without copyright file; it said:" >&2
    echo "$broken_out" >&2
    cat "$work/stderr" >&2
    exit 1
fi

out=$(run_lintian "$dsc" "$deb" "$dbgsym")
status=$?
echo "lintian --pedantic on $dsc, $deb and $dbgsym:"
if [ -n "$out" ]; then
    echo "$out"
else
    echo "(no tags)"
fi
if [ $status -ne 0 ]; then
    cat "$work/stderr" >&2
    echo "FAIL: lintian exited with status $status" >&2
    exit 1
fi
if grep -qE '^[EW]: ' <<<"$out"; then
    echo "FAIL: lintian reports errors or warnings" >&2
    exit 1
fi
echo "no errors and no warnings"

# The package's documents: Debian's copyright file and changelog (changelog.Debian.gz, as for any
# package with a Debian revision), and upstream's news as the upstream install puts it,
# compressed; no licence text beside those of /usr/share/common-licenses.
docs=$(dpkg-deb -c "$deb" | awk '{ print $NF }' | sed -n 's|^\./usr/share/doc/tavrin/||p' | grep -v '^$' | sort)
expected=$(printf '%s\n' changelog.Debian.gz copyright NEWS.md.gz | sort)
if [ "$docs" != "$expected" ]; then
    echo "FAIL: the documents in /usr/share/doc/tavrin are not $(echo $expected):"$'\n'"$docs" >&2
    exit 1
fi
echo "the documents: $(echo $docs)"
