#!/usr/bin/env bash
# Usage: check-ensure-packages.sh <source dir> <work dir>
# scripts/ensure-packages, run without root and without a sudo that works without a password,
# on a machine where nothing is installed yet: it installs nothing, and ends with a failure and
# one line that names every package to install, the sanitizer runtime of the clang in use
# included. dpkg-query, apt-cache, apt-get, sudo and clang are stand-ins that say so; as root,
# the script runs as the user nobody.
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

check test cmake qt6-base-dev qt6-translations-l10n xvfb clang lintian dpkg-dev libclang-rt-17-dev \
    -- libclang-rt-14-dev libclang-rt-99-dev
check run cmake ninja-build g++ qt6-base-dev fonts-liberation2 -- lintian clang xvfb

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "without root, ensure-packages names what to install and installs nothing"
