#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: check-ensure-packages.sh <source dir> <work dir>
# scripts/ensure-packages, run without root and without a sudo that works without a password,
# on a machine where nothing is installed yet: it installs nothing, and ends with a failure and
# one line that names every package to install, the sanitizer runtime of the clang in use
# included. dpkg-query, apt-cache, apt-get, sudo and clang are stand-ins that say so; as root,
# the script runs as the user nobody. As root, it also checks the waits for the package lists'
# lock, with apt-get a stand-in too.
set -uo pipefail

source=$1 work=$2
rm -rf -- "$work"
mkdir -p -- "$work/bin"
stub() {
    printf '#!/bin/sh\n%s\n' "$2" >"$work/bin/$1"
    chmod 755 "$work/bin/$1"
}
stub dpkg-query 'exit 1'
stub apt-cache 'echo clang; echo "  Depends: clang-99"'
stub apt-get 'echo "apt-get was called: $*" >&2; exit 99'
stub sudo 'echo "sudo was called: $*" >&2; exit 1'
stub clang '[ "$1" = -dumpversion ] && echo 17.0.6'
chmod 755 "$work"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# check <mode> <packages that the line must name...> -- <packages it must not name...>
check() {
    local mode=$1 status out err p
    shift
    out=$(cd / && env PATH="$work/bin:/usr/bin:/bin" "${as_user[@]}" "$source/scripts/ensure-packages" "$mode" 2>"$work/stderr")
    status=$?
    err=$(cat "$work/stderr")
    echo "ensure-packages $mode: exit status $status; stderr: $err"
    [ $status -ne 0 ] || fail "$mode: exit status 0 with packages missing"
    [ -z "$out" ] || fail "$mode: printed on stdout: $out"
    [ "$(wc -l <<<"$err")" -eq 1 ] || fail "$mode: not one line on stderr"
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        grep -qw -- "$1" <<<"$err" || fail "$mode: the line does not name $1"
        shift
    done
    [ $# -eq 0 ] || shift
    for p in "$@"; do
        ! grep -qw -- "$p" <<<"$err" || fail "$mode: the line names $p"
    done
}

# Build-Depends of debian/control come in through the set-up's reading of it: debhelper (for
# debhelper-compat) and the tests' fonts only with `test`.
check test cmake qt6-base-dev qt6-translations-l10n xvfb clang lintian dpkg-dev gdb libclang-rt-17-dev \
    debhelper fonts-dejavu-core libxcb-xinput-dev autopkgtest mmdebstrap uidmap reuse \
    -- libclang-rt-14-dev libclang-rt-99-dev debhelper-compat nocheck
check run cmake ninja-build g++ qt6-base-dev libxcb-xinput-dev pkg-config fonts-liberation2 \
    -- lintian clang xvfb debhelper debhelper-compat fonts-dejavu-core autopkgtest reuse

# As root, while another program holds the lock of the package lists: `apt-get update` (here a
# stand-in that fails twice as apt does, naming the holder) is tried again, the message says who
# holds the lock, and the installation asks apt to wait for the package manager's lock. With a
# LOCK_WAIT that runs out, the set-up gives up with apt's message.
if [ "$(id -u)" -eq 0 ]; then
    cat >"$work/bin/apt-get" <<STUB
#!/bin/sh
echo "\$*" >>"$work/apt-get.calls"
case "\$*" in
*update*)
    n=\$(grep -c update "$work/apt-get.calls")
    if [ "\$n" -le "\${HELD_FOR:-0}" ]; then
        echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
        echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
        exit 100
    fi ;;
esac
exit 0
STUB
    rm -f "$work/apt-get.calls"
    out=$(cd / && env PATH="$work/bin:/usr/bin:/bin" HELD_FOR=2 "$source/scripts/ensure-packages" run 2>&1)
    status=$?
    echo "ensure-packages run as root, the package lists held twice: exit status $status; output: $out"
    [ $status -eq 0 ] || fail "root: exit status $status after the lock was freed"
    [ "$(grep -c update "$work/apt-get.calls")" -eq 3 ] || fail "root: apt-get update was not tried three times"
    grep -q 'held by process 4242 (apt-get)' <<<"$out" || fail "root: the output does not name the holder of the lock"
    grep -E -q -- '-o DPkg::Lock::Timeout=[0-9]+ install .*qt6-base-dev' "$work/apt-get.calls" ||
        fail "root: apt-get install was not asked to wait for the lock: $(cat "$work/apt-get.calls")"

    rm -f "$work/apt-get.calls"
    out=$(cd / && env PATH="$work/bin:/usr/bin:/bin" HELD_FOR=1000 LOCK_WAIT=3 "$source/scripts/ensure-packages" run 2>&1)
    status=$?
    echo "ensure-packages run as root, the package lists held for good, LOCK_WAIT=3: exit status $status"
    [ $status -ne 0 ] || fail "root: exit status 0 with the lock held for good"
    ! grep -q install "$work/apt-get.calls" || fail "root: apt-get install was called with the lists locked"
    tail -n 2 <<<"$out" | grep -q 'held by process 4242' || fail "root: the last lines do not name the holder: $out"
fi

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "without root, ensure-packages names what to install and installs nothing"
