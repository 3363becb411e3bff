#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: check-debug-symbols.sh <export dir>
# The package tavrin-dbgsym holds the debugging symbols of the program in the package tavrin:
# - its file usr/lib/debug/.build-id/xx/yyyy.debug is named by the program's build id, and
#   carries the same build id;
# - with both packages unpacked into one directory (nothing is installed on the system), gdb
#   attached to the running program shows its functions and source lines: `main` at main.cpp:<line>
#   in the main thread's backtrace. Without the symbols it does not, which shows that the names
#   come from the dbgsym package and not from the program itself.
set -uo pipefail
here=$(dirname "$0")
. "$here/common.sh"

target=$1
deb=$(package_of "$target") || exit 1
ddeb=$(dbgsym_of "$target") || exit 1
require_tools gdb readelf
work=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-dbgsym.XXXXXX")
root=$work/root
dpkg-deb -x "$deb" "$root" && dpkg-deb -x "$ddeb" "$root" || {
    echo "FAIL: could not unpack $deb and $ddeb" >&2
    exit 1
}

# The end-to-end harness runs the unpacked program on its own Xvfb with openbox; it removes its
# own temporary directory, and this one too, when the script exits.
. "$here/../e2e/lib.sh" "$root/usr/bin/tavrin"
trap 'cleanup; rm -rf -- "$work"' EXIT

build_id() {
    readelf -n "$1" 2>/dev/null | sed -n 's/^ *Build ID: *\([0-9a-f]*\)$/\1/p'
}
id=$(build_id "$root/usr/bin/tavrin")
[ -n "$id" ] || fatal "the program has no build id"
debug=$root/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
if [ -f "$debug" ]; then
    pass "tavrin-dbgsym holds ${debug#"$root"/}, named by the program's build id"
    assert_eq "the build id of the symbol file" "$id" "$(build_id "$debug")"
else
    fail "tavrin-dbgsym has no ${debug#"$root"/}; it holds: $(dpkg-deb -c "$ddeb" | grep -o 'usr/lib/debug/.*\.debug')"
fi
assert_eq "the build id that tavrin-dbgsym's control file names" "$id" "$(dpkg-deb -f "$ddeb" Build-Ids)"

start_display
start_main

# The backtrace of the main thread, as gdb shows it with the given directory of debugging
# symbols (set before the program's symbols are read).
backtrace() {
    gdb -nx -batch -iex "set debug-file-directory $1" -p "$TAVRIN_PID" -ex 'thread apply 1 bt' 2>&1
}
mkdir -p "$work/no-symbols"
without=$(backtrace "$work/no-symbols")
with=$(backtrace "$root/usr/lib/debug")
echo "The main thread, with the symbols of tavrin-dbgsym:"
sed -n '/^Thread 1 /,/^$/p' <<<"$with"

# dh builds in obj-<triplet>/, so the file is named from there: ../app/main.cpp.
main_line='^#[0-9]+ +0x[0-9a-f]+ in main \(.*\) at (\.\.?/)?app/main\.cpp:[0-9]+$'
if grep -qE "$main_line" <<<"$without"; then
    fail "gdb finds main.cpp without the symbols of tavrin-dbgsym: the program is not stripped"
else
    pass "without tavrin-dbgsym, gdb knows no source line of the program"
fi
if grep -qE "$main_line" <<<"$with"; then
    pass "with tavrin-dbgsym, the backtrace shows main at app/main.cpp and its line"
else
    fail "with tavrin-dbgsym, the backtrace does not show main at app/main.cpp:<line>:"$'\n'"$with"
fi
assert_true "the program still runs after gdb has detached" is_running "$TAVRIN_PID"
finish
