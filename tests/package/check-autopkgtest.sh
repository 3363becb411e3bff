#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: check-autopkgtest.sh <export dir> <work dir>
# Debian's CI for the packages built in <export dir>: autopkgtest runs the tests of
# debian/tests/control against the installed package, from the source package and the binary
# packages of the build (its .changes file), every test must pass, and there must be tests.
#
# The test bed is a fresh Debian system of this machine's release, unpacked for each run from a
# tarball and entered with Linux namespaces (autopkgtest-virt-unshare): the package is installed
# there with the dependencies it declares, and nothing is installed on this machine. The tarball
# (made by mmdebstrap from Debian's mirror, with the tests' own dependencies and what autopkgtest
# needs in it) is kept in <work dir> and made again only when that list of packages changes.
set -uo pipefail
here=$(dirname "$0")
. "$here/common.sh"

target=$1 work=$2
require_tools autopkgtest mmdebstrap unshare
# autopkgtest-virt-unshare maps the ids of the test bed to the subordinate ids of the caller.
user=$(id -un)
if ! grep -q "^$user:" /etc/subuid 2>/dev/null || ! grep -q "^$user:" /etc/subgid 2>/dev/null; then
    echo "FAIL: $user has no subordinate user and group ids (/etc/subuid, /etc/subgid) for the test bed's namespace; scripts/ensure-packages test gives them" >&2
    exit 1
fi
changes=("$target"/build-deb/package/tavrin_*.changes)
if [ ${#changes[@]} -ne 1 ] || [ ! -f "${changes[0]}" ]; then
    echo "FAIL: no single .changes file in $target/build-deb/package: ${changes[*]}" >&2
    exit 1
fi

# The packages of the test bed: what autopkgtest itself uses there (dpkg-dev unpacks the source
# package, apt-utils serves the built packages) and every test's Depends, but not the package
# under test nor its dependencies, which apt installs there from the package's own relations.
release=$(. /etc/os-release && echo "$VERSION_CODENAME")
arch=$(dpkg --print-architecture)
mapfile -t test_depends < <(
    awk '/^Depends:/ { field = 1; sub(/^Depends:/, ""); print; next } /^[^ \t#]/ { field = 0 } field { print }' \
        "$target/debian/tests/control" | tr ',' '\n' |
        sed -E 's/\([^)]*\)//g; s/\|.*//; s/^[[:space:]]+//; s/[[:space:]]+$//' | grep -v -e '^$' -e '^@'
)
include=$(printf '%s\n' apt-utils dpkg-dev "${test_depends[@]}" | sort -u | paste -sd, -)
tarball=$work/$release-$arch.tar
mkdir -p -- "$work"
if [ ! -s "$tarball" ] || [ "$(cat "$tarball.packages" 2>/dev/null)" != "$release $include" ]; then
    echo "making the test bed: Debian $release ($arch) with $include"
    # mmdebstrap writes a tarball when the name ends in .tar.
    making=$work/making-$release-$arch.tar
    rm -rf -- "$tarball" "$tarball.packages" "$making"
    if ! mmdebstrap --variant=apt --skip=cleanup/apt/lists --include="$include" "$release" "$making" \
        >"$work/mmdebstrap.log" 2>&1 || [ ! -f "$making" ]; then
        tail -n 30 "$work/mmdebstrap.log" >&2
        echo "FAIL: mmdebstrap could not make the test bed (log: $work/mmdebstrap.log)" >&2
        exit 1
    fi
    mv -- "$making" "$tarball"
    echo "$release $include" >"$tarball.packages"
fi

out=$work/output
rm -rf -- "$out"
autopkgtest --output-dir "$out" "${changes[0]}" -- unshare --tarball "$tarball" >"$work/autopkgtest.log" 2>&1
status=$?
# The checks of the test itself (its "ok:" and "FAIL:" lines), then autopkgtest's summary.
grep -E '^(ok|FAIL|SKIP): |^[0-9]+ passed, [0-9]+ failed$' "$work/autopkgtest.log"
echo "summary:"
cat "$out/summary" 2>/dev/null
# A failed run is kept whole (autopkgtest's log and output directory) in a directory of its own
# that the next run leaves alone, so that a failure that comes only now and then can be read later.
keep_failed_run() {
    local kept
    kept=$work/failed-$(date -u +%Y%m%dT%H%M%SZ)-$$
    mkdir -p -- "$kept"
    mv -- "$work/autopkgtest.log" "$out" "$kept/" 2>/dev/null
    echo "$kept"
}
# autopkgtest's exit status: 0 all passed, 2 some skipped, 4 some failed, 8 no tests, 12 and 16
# the test bed or autopkgtest failed.
if [ $status -ne 0 ]; then
    tail -n 60 "$work/autopkgtest.log" >&2
    echo "FAIL: autopkgtest exited with status $status (its log and output kept in $(keep_failed_run))" >&2
    exit 1
fi
if ! grep -qE '^installed-program +PASS' "$out/summary"; then
    echo "FAIL: the test installed-program did not pass (its log and output kept in $(keep_failed_run))" >&2
    exit 1
fi
echo "autopkgtest: every test of debian/tests passes on the installed package"
