#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: check-install-tree.sh <build dir> <staging prefix> <bindir> <datadir> <application id> <version>
# Runs `cmake --install` into the staging prefix and checks the installed tree: the program, its
# launcher, software-centre entry and icons, its manual pages and its documents. Exits 77 (skipped)
# when everything installed is right but a validator is not available.
set -uo pipefail

build=$1 prefix=$2 bindir=$3 datadir=$4 id=$5 version=$6
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

case "$prefix" in
"$build"/*) ;;
*)
    echo "the staging prefix must lie inside the build tree: $prefix" >&2
    exit 2
    ;;
esac
rm -rf -- "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || {
    echo "FAIL: cmake --install $build --prefix $prefix" >&2
    exit 1
}

share=$prefix/$datadir
desktop=$share/applications/$id.desktop
metainfo=$share/metainfo/$id.metainfo.xml
hicolor=$share/icons/hicolor

if [ ! -f "$prefix/$bindir/tavrin" ] || [ ! -x "$prefix/$bindir/tavrin" ]; then
    fail "$bindir/tavrin is missing or not executable"
fi
[ -f "$desktop" ] || fail "desktop file $desktop is missing"
[ -f "$metainfo" ] || fail "metainfo file $metainfo is missing"

# Width and height from a PNG's header, as "WxH".
png_size() {
    local header
    header=$(od -An -v -tu1 -N24 -- "$1" | tr -s ' \n' ' ')
    read -r -a b <<<"$header"
    [ "${b[1]:-}" = 80 ] && [ "${b[2]:-}" = 78 ] && [ "${b[3]:-}" = 71 ] || return 1
    echo "$(((b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19]))x$(((b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23]))"
}

for size in 16 22 24 32 48 64 128 256; do
    icon=$hicolor/${size}x$size/apps/$id.png
    if [ ! -f "$icon" ]; then
        fail "icon $icon is missing"
    elif [ "$(png_size "$icon")" != "${size}x$size" ]; then
        fail "icon $icon is not a ${size}x$size PNG (got '$(png_size "$icon")')"
    fi
done
svg=$hicolor/scalable/apps/$id.svg
if [ ! -f "$svg" ]; then
    fail "scalable icon $svg is missing"
elif ! grep -q '<svg' "$svg"; then
    fail "scalable icon $svg is not an SVG"
fi
# Nothing but the program's own icons belongs in the icon theme.
unexpected=$(find "$hicolor" -type f ! -name "$id.png" ! -name "$id.svg")
[ -z "$unexpected" ] || fail "unexpected files in the icon theme: $unexpected"

# The files must name each other and the program by the same names.
if [ -f "$desktop" ]; then
    grep -qx "Exec=tavrin" "$desktop" || fail "the desktop file does not start tavrin"
    grep -qx "Icon=$id" "$desktop" || fail "the desktop file does not use the icon $id"
fi
if [ -f "$metainfo" ]; then
    grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo id is not $id"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
        fail "the metainfo does not launch $id.desktop"
    grep -q "<binary>tavrin</binary>" "$metainfo" || fail "the metainfo does not provide tavrin"
fi

# The manual page in English and in Finnish, with the project's version, and the upstream
# documents, uncompressed (a distribution's packaging compresses them as its policy asks): the
# news and the licence texts, never the Debian package's own copyright file and changelog.
for page in "$share/man/man1/tavrin.1" "$share/man/fi/man1/tavrin.1"; do
    if [ ! -f "$page" ]; then
        fail "manual page $page is missing"
    elif ! grep -q '^\.TH TAVRIN 1 ' "$page"; then
        fail "$page is not the manual page tavrin(1)"
    elif ! grep -q "^\.TH TAVRIN 1 .*\"Tavrin $version\"" "$page"; then
        fail "$page does not give the version $version: $(grep '^\.TH' "$page")"
    fi
done
source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
docs=$share/doc/tavrin
if ! cmp -s "$docs/NEWS.md" "$source/NEWS.md"; then
    fail "$docs/NEWS.md is missing or is not the news of the sources"
fi
for licence in GPL-3.0-or-later CC0-1.0; do
    cmp -s "$docs/LICENSES/$licence.txt" "$source/LICENSES/$licence.txt" ||
        fail "$docs/LICENSES/$licence.txt is missing or is not LICENSES/$licence.txt"
done
unexpected=$(find "$docs" -type f ! -name NEWS.md ! -path "$docs/LICENSES/*.txt" -printf '%P ')
[ -z "$unexpected" ] || fail "documents that are not upstream's in $docs: $unexpected"

# The bash completion, where bash-completion loads it from: it completes the program's options
# and leaves a colour code to the user.
completion=$share/bash-completion/completions/tavrin
completes() { # <words...>: what the completion offers for the last word
    bash --norc --noprofile -c 'source "$1" && shift && COMP_WORDS=("$@") && COMP_CWORD=$(($# - 1)) &&
        _tavrin && echo "${COMPREPLY[*]}"' completion "$completion" "$@"
}
if [ ! -f "$completion" ]; then
    fail "the bash completion $completion is missing"
else
    [ "$(completes tavrin --co)" == "--colour --color" ] || fail "the completion of --co gives '$(completes tavrin --co)'"
    [ "$(completes tavrin --print --)" == "--help --version --colour --color --print --pick --sample" ] ||
        fail "the completion of -- gives '$(completes tavrin --print --)'"
    [ -z "$(completes tavrin --colour '')" ] || fail "the completion offers a colour code"
    [ "$(completes tavrin --pick --sample '')" == "1 3 5 7 9" ] ||
        fail "the completion of --sample gives '$(completes tavrin --pick --sample '')'"
    [ "$(completes tavrin --sample = 5)" == "5" ] || fail "the completion of --sample=5 gives '$(completes tavrin --sample = 5)'"
    [ "$(completes tavrin -platform x)" == "xcb" ] || fail "the completion of -platform x gives '$(completes tavrin -platform x)'"
    # Qt reads no --platform=value: nothing is offered after it; it reads --style=value.
    [ -z "$(completes tavrin --platform = x)" ] || fail "the completion of --platform=x gives '$(completes tavrin --platform = x)'"
    [ "$(completes tavrin --style = F)" == "Fusion" ] || fail "the completion of --style=F gives '$(completes tavrin --style = F)'"
fi

# The validators' errors and warnings fail the test; their hints and notes do not.
skipped=()
if ! command -v desktop-file-validate >/dev/null; then
    skipped+=(desktop-file-validate)
elif [ -f "$desktop" ]; then
    out=$(desktop-file-validate "$desktop" 2>&1)
    status=$?
    [ -z "$out" ] || echo "$out"
    if [ $status -ne 0 ] || grep -qE ': (error|warning): ' <<<"$out"; then
        fail "desktop-file-validate $desktop"
    fi
fi
if ! command -v appstreamcli >/dev/null; then
    skipped+=(appstreamcli)
elif [ -f "$metainfo" ]; then
    out=$(appstreamcli validate --no-net "$metainfo" 2>&1)
    status=$?
    echo "$out"
    if [ $status -ne 0 ] || grep -qE '^[EW]: ' <<<"$out"; then
        fail "appstreamcli validate --no-net $metainfo"
    fi
fi

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
if [ ${#skipped[@]} -ne 0 ]; then
    echo "installed tree is right; not validated (missing: ${skipped[*]})"
    exit 77
fi
echo "installed tree in $prefix is complete and valid"
