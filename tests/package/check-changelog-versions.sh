#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: check-changelog-versions.sh <source dir> <work dir>
# The version at the top of debian/changelog is the packaging's business: a Debian revision
# (1.0.0-1), a non-maintainer upload (1.0.0-1.1, or with an epoch 1:1.0.0-0.1), a binary rebuild
# (1.0.0-1+b1) or a backport (1.0.0-1~bpo12+1) makes a source package (dpkg-source, format
# 3.0 (quilt), with the upstream tarball of scripts/orig-tarball) and configures as the plain
# version does, and the program and its manual pages keep the project's version
# (project(VERSION) in CMakeLists.txt). Each version is tried on its own export of the tracked
# sources, configured as the package's build configures it (no tests).
set -uo pipefail
here=$(dirname "$0")
. "$here/common.sh"

source=$1 work=$2
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

rm -rf -- "$work"
mkdir -p -- "$work"
export_sources "$source" "$work/tree" >/dev/null || exit 1
project_version=$(sed -nE '/^project\(/,/\)/ s/^[[:space:]]*VERSION[[:space:]]+([0-9.]+).*/\1/p' "$work/tree/CMakeLists.txt")
[ -n "$project_version" ] || {
    echo "FAIL: no project(VERSION) in CMakeLists.txt" >&2
    exit 1
}
echo "the project's version: $project_version"

for version in "${project_version}-1" "${project_version}-1.1" "${project_version}-1+b1" \
    "${project_version}-1~bpo12+1" "1:${project_version}-0.1"; do
    # The tree lies alone in a directory of the version, where dpkg-source writes the source package.
    tree=$work/$version/tavrin
    mkdir -p -- "$work/$version"
    cp -a "$work/tree" "$tree"
    {
        printf 'tavrin (%s) unstable; urgency=medium\n\n  * A rebuild.\n\n' "$version"
        printf ' -- Someone Else <someone@example.org>  Wed, 16 Dec 2026 06:00:00 +0000\n\n'
        cat "$work/tree/debian/changelog"
    } >"$tree/debian/changelog"
    parsed=$(cd "$tree" && dpkg-parsechangelog -S Version 2>&1)
    [ "$parsed" = "$version" ] || fail "$version: dpkg-parsechangelog reads '$parsed'"
    # The source package, from the upstream tarball beside the tree, as dpkg-buildpackage makes it.
    if ! orig=$(SOURCE_DATE_EPOCH=$(cd "$tree" && dpkg-parsechangelog -S Timestamp) "$tree/scripts/orig-tarball" "$work/$version" 2>"$tree.log"); then
        fail "$version: scripts/orig-tarball: $(cat "$tree.log")"
    elif (cd "$work/$version" && dpkg-source -b tavrin) >>"$tree.log" 2>&1; then
        dsc=("$work/$version"/tavrin_*.dsc)
        echo "$version: dpkg-source makes $(basename "${dsc[0]}") from $(basename "$orig")"
        grep -qx "Version: $version" "${dsc[0]}" || fail "$version: the source package is not version $version"
    else
        fail "$version: dpkg-source does not make the source package:"$'\n'"$(tail -n 5 "$tree.log")"
    fi
    if cmake -S "$tree" -B "$tree/build" -G Ninja -DBUILD_TESTING=OFF >"$tree.log" 2>&1; then
        echo "$version: configures"
        grep -qx "CMAKE_PROJECT_VERSION:STATIC=$project_version" "$tree/build/CMakeCache.txt" ||
            fail "$version: the project's version is not $project_version"
        for page in tavrin.1 tavrin.fi.1; do
            grep -q "^\.TH TAVRIN 1 .*\"Tavrin $project_version\"" "$tree/build/man/$page" ||
                fail "$version: the manual page $page does not give version $project_version"
        done
    else
        fail "$version: CMake stops:"$'\n'"$(grep -A3 -i error "$tree.log" | head -n 12)"
    fi
done

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "every changelog version makes a source package and configures, with the project's version $project_version"
