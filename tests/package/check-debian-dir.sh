#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: check-debian-dir.sh <source dir>
# debian/ says only what dh and dpkg do not already know:
# - Build-Depends names no package that another of its packages already depends on (apt's
#   candidate versions decide), so the list is what the build uses itself;
# - debian/rules sets only dpkg-buildflags' maintainer options, leaves the build directory and the
#   number of parallel jobs to dh (no --builddirectory, no -j, no parallel= read from
#   DEB_BUILD_OPTIONS) and runs no ctest or cmake of its own: dh_auto_configure and dh_auto_test
#   do.
set -uo pipefail

source=$1
control=$source/debian/control
rules=$source/debian/rules
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The packages of Build-Depends, one a line: every alternative, without version, architecture or
# build profile.
mapfile -t build_depends < <(
    awk '/^$/ { exit } /^#/ { next } /^[^ \t]/ { field = sub(/^Build-Depends:/, "") } field { print }' "$control" |
        tr ',|' '\n\n' | sed -E 's/\([^)]*\)//g; s/\[[^]]*\]//g; s/<[^>]*>//g; s/^[[:space:]]+//; s/[[:space:]]+$//' |
        grep -v '^$'
)
echo "Build-Depends: ${build_depends[*]}"
[ ${#build_depends[@]} -gt 0 ] || fail "no Build-Depends in $control"
for package in "${build_depends[@]}"; do
    # debhelper-compat is provided by debhelper; apt-cache shows its Depends.
    deps=$(apt-cache depends --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
        --no-enhances "$package" 2>/dev/null | sed -nE 's/^ *\|?(Pre)?Depends: <?([^ >]+)>?$/\2/p' | sort -u)
    if [ -z "$deps" ] && ! apt-cache show "$package" >/dev/null 2>&1 && [ "$package" != debhelper-compat ]; then
        fail "apt does not know the build dependency $package"
    fi
    for other in "${build_depends[@]}"; do
        [ "$other" != "$package" ] || continue
        if grep -qxF -- "$other" <<<"$deps"; then
            fail "Build-Depends names $other, which $package already depends on"
        fi
    done
done

# What debian/rules sets and runs. Comment lines aside.
body=$(grep -vE '^[[:space:]]*#' "$rules")
assignments=$(grep -E '^[[:space:]]*(export[[:space:]]+)?[A-Za-z_][A-Za-z0-9_]*[[:space:]]*[:?+]?=' <<<"$body" |
    sed -E 's/^[[:space:]]*(export[[:space:]]+)?([A-Za-z_][A-Za-z0-9_]*).*/\2/')
for name in $assignments; do
    case $name in
    DEB_BUILD_MAINT_OPTIONS | DEB_CFLAGS_MAINT_* | DEB_CXXFLAGS_MAINT_* | DEB_CPPFLAGS_MAINT_* | DEB_LDFLAGS_MAINT_*) ;;
    *) fail "debian/rules sets $name (dh and dpkg-buildflags give the build its settings)" ;;
    esac
done
grep -qE 'include[[:space:]]+/usr/share/dpkg/' <<<"$body" &&
    fail "debian/rules includes dpkg's make fragments, which dh does not need"
grep -qE -- '--builddirectory|(^|[[:space:]])-B[[:space:]]*obj' <<<"$body" &&
    fail "debian/rules names the build directory (dh chooses obj-<triplet>)"
grep -qE 'parallel=|(^|[[:space:]])-j' <<<"$body" &&
    fail "debian/rules reads or sets the number of parallel jobs (dh passes DEB_BUILD_OPTIONS' parallel=)"
grep -qE '(^|[[:space:];&])(ctest|cmake|ninja|make)[[:space:]]' <<<"$body" &&
    fail "debian/rules runs a build tool itself (dh_auto_* run them)"

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "debian/ repeats nothing that dh, dpkg and the build dependencies already give"
