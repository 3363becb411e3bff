#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: check-clean-build.sh <export dir> <work dir>
# The source package built in <export dir> builds as a Debian sponsor or buildd builds it: in a
# fresh Debian system of this machine's release that holds only what every Debian build has
# (mmdebstrap's buildd variant: the essential packages, apt and build-essential) and the
# Build-Depends of debian/control that apt installs there, without their Recommends. The source
# package is unpacked there with dpkg-source and built with dpkg-buildpackage by a user who is not
# root, with the package's own tests (dh_auto_test). The build must end well, its tests must have
# run and all passed, and both binary packages must be there.
#
# mmdebstrap makes the system from Debian's mirror (the machine's apt sources) in a temporary
# directory, runs the build in it and throws it away; only the build's log and results are kept in
# <work dir>. Nothing is installed on this machine.
set -uo pipefail
here=$(dirname "$0")
. "$here/common.sh"

target=$1 work=$2
require_tools mmdebstrap
dsc=$(source_of "$target") || exit 1
rm -rf -- "$work"
mkdir -p -- "$work/in" "$work/out"

# The source package: its .dsc and every file that it lists (dpkg-source checks their sums).
cp -- "$dsc" "$work/in/"
mapfile -t files < <(awk '/^Files:/ { field = 1; next } /^[^ ]/ { field = 0 } field && NF == 3 { print $3 }' "$dsc")
[ ${#files[@]} -gt 0 ] || {
    echo "FAIL: $dsc lists no files" >&2
    exit 1
}
for file in "${files[@]}"; do
    cp -- "$(dirname "$dsc")/$file" "$work/in/" || exit 1
done

# What runs in the fresh system, as root: the build dependencies (no build profile, so those
# marked <!nocheck> too), then the build by the user "builder". The build's status
# is written beside its log, so that a failed build still gives its log back.
cat >"$work/in/build.sh" <<'EOF'
set -u
cd /build
dpkg-source -x "$(ls tavrin_*.dsc)" tavrin >dpkg-source.log 2>&1 || { cat dpkg-source.log; exit 1; }
export DEBIAN_FRONTEND=noninteractive
apt-get -q -y -o APT::Install-Recommends=false build-dep ./tavrin >build-dep.log 2>&1 || { tail -n 40 build-dep.log; exit 1; }
echo 'builder:x:1000:1000:Tavrin builder:/nonexistent:/bin/sh' >>/etc/passwd
echo 'builder:x:1000:' >>/etc/group
chown -R builder:builder /build
dpkg-query -W -f='${binary:Package} ${Version}\n' >packages-installed
runuser -u builder -- sh -c 'cd tavrin && dpkg-buildpackage -us -uc -Jauto' >build.log 2>&1
echo $? >status
mkdir out
cp -- *.log status packages-installed out/
for result in *.deb *.buildinfo *.changes; do
    [ ! -f "$result" ] || cp -- "$result" out/
done
EOF

release=$(. /etc/os-release && echo "$VERSION_CODENAME")
echo "building $(basename "$dsc") in a fresh Debian $release with only its Build-Depends (log: $work/out/build.log)"
if ! mmdebstrap --variant=buildd \
    --customize-hook='mkdir "$1/build"' \
    --customize-hook="copy-in $work/in/. /build" \
    --customize-hook='chroot "$1" sh /build/build.sh' \
    --customize-hook="sync-out /build/out $work/out" \
    "$release" /dev/null >"$work/mmdebstrap.log" 2>&1; then
    tail -n 40 "$work/mmdebstrap.log" >&2
    echo "FAIL: mmdebstrap could not make the build system or install the build dependencies (log: $work/mmdebstrap.log)" >&2
    exit 1
fi

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
log=$work/out/build.log
status=$(cat "$work/out/status" 2>/dev/null)
# dh_auto_test's summary, from ctest: "100% tests passed, 0 tests failed out of 21".
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
echo "dh_auto_test: ${summary:-(no test summary)}"
if [ "$status" != 0 ]; then
    sed -n '/The following tests FAILED:/,/^Errors while running CTest/p' "$log" >&2
    tail -n 30 "$log" >&2
    fail "dpkg-buildpackage ended with status ${status:-unknown}"
fi
if [ -z "$summary" ]; then
    fail "the build ran no tests"
elif ! [[ $summary =~ ^100%\ tests\ passed,\ 0\ tests\ failed\ out\ of\ ([1-9][0-9]*) ]]; then
    fail "not every test passed: $summary"
fi
for name in tavrin tavrin-dbgsym; do
    packages=("$work/out/${name}_"*.deb)
    [ -f "${packages[0]}" ] || fail "no package $name was built"
done

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed (log: $log)" >&2
    exit 1
fi
echo "the source package builds with only its Build-Depends, and its $(sed -E 's/.* out of //' <<<"$summary") tests pass"
