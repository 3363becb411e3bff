#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: check-relations.sh <export dir> <work dir>
# The package's relations tell the truth:
# - Depends names exactly the packages of the shared libraries that the program links to (the
#   work of dpkg-shlibdeps), the runtimes and Qt each with a minimum version;
# - Recommends names the Finnish Qt texts that the program loads (qtbase_fi.qm, the code box's
#   Copy and Paste menu) and the font its captions are laid out for;
# - Suggests names Qt's Wayland platform, for a Wayland session without XWayland;
# - every package it names is one that apt knows.
set -uo pipefail
here=$(dirname "$0")
. "$here/common.sh"

target=$1 work=$2
deb=$(package_of "$target") || exit 1
rm -rf -- "$work"
mkdir -p -- "$work"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

field() {
    dpkg-deb -f "$deb" "$1"
}
# Package names of a relation field, one a line, sorted.
names() {
    tr ',' '\n' <<<"$1" | sed -E 's/\(.*\)//; s/^[[:space:]]+//; s/[[:space:]]+$//' | grep -v '^$' | sort -u
}

depends=$(field Depends)
recommends=$(field Recommends)
suggests=$(field Suggests)
echo "Depends: $depends"
echo "Recommends: $recommends"
echo "Suggests: $suggests"

# The packages that hold the libraries the program names (DT_NEEDED), for this architecture.
dpkg-deb -x "$deb" "$work/root"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
needed=$(objdump -p "$work/root/usr/bin/tavrin" | awk '$1 == "NEEDED" { print $2 }')
[ -n "$needed" ] || fail "the program names no shared library"
owners=$(
    for lib in $needed; do
        owner=$(dpkg -S "*/$multiarch/$lib" 2>/dev/null | head -n 1 | cut -d: -f1)
        if [ -z "$owner" ]; then
            echo "no installed package holds $lib" >&2
            echo "?$lib"
        else
            echo "$owner"
        fi
    done | sort -u
)
if [ "$(names "$depends")" != "$owners" ]; then
    fail "Depends does not name exactly the packages of the linked libraries:"
    diff <(names "$depends") <(echo "$owners") | sed 's/^/  /' >&2
fi
# dpkg-shlibdeps gives the minimum version that the symbols in use need, where the library's
# package says (the C and C++ runtimes and Qt do; libxcb1 declares none).
if tr ',' '\n' <<<"$depends" | sed -E 's/^[[:space:]]+//' | grep -E '^(libc6|libstdc\+\+6|libqt6)' |
    grep -v '(>= ' | grep -q .; then
    fail "a dependency on the C or C++ runtime or on Qt without minimum version: $depends"
fi

# What each recommended or suggested package is there for.
[ "$(names "$recommends")" = "$(printf '%s\n' fonts-liberation2 qt6-translations-l10n)" ] ||
    fail "Recommends should be fonts-liberation2 and qt6-translations-l10n"
[ "$(names "$suggests")" = qt6-wayland ] || fail "Suggests should be qt6-wayland"
translations=$(qtpaths6 --query QT_INSTALL_TRANSLATIONS 2>/dev/null || echo /usr/share/qt6/translations)
if [ -f "$translations/qtbase_fi.qm" ]; then
    owner=$(dpkg -S "$translations/qtbase_fi.qm" 2>/dev/null | cut -d: -f1)
    [ "$owner" = qt6-translations-l10n ] ||
        fail "qtbase_fi.qm comes from '$owner', not from qt6-translations-l10n"
else
    fail "$translations/qtbase_fi.qm is missing: qt6-translations-l10n is not installed"
fi
if ! dpkg -L fonts-liberation2 2>/dev/null | grep -q '/LiberationSans-Regular\.ttf$'; then
    fail "fonts-liberation2 does not hold LiberationSans-Regular.ttf here (is it installed?)"
fi

for p in $(names "$depends") $(names "$recommends") $(names "$suggests"); do
    apt-cache show --no-all-versions "$p" >/dev/null 2>&1 || fail "apt does not know the package $p"
done

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "the package's relations name what the program uses"
