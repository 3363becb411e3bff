# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the package tests.

# require_tools <tool...>: ends the test with a failure that names the first tool missing.
require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || {
            echo "FAIL: $tool is missing; scripts/ensure-packages test installs it" >&2
            exit 1
        }
    done
}

# export_sources <source dir> <export dir> [revision]: the tracked files of the source tree, with
# their uncommitted changes (or the given revision), exported into a fresh directory as
# `git archive` writes them. The revision exported is written to <export dir>.rev, so that a second
# export can take the very same sources however the tree changed meanwhile.
export_sources() {
    local source=$1 target=$2 rev=${3:-}
    rm -rf -- "$target"
    mkdir -p -- "$target"
    if [ -z "$rev" ]; then
        rev=$(git -C "$source" stash create) || return 1
        [ -n "$rev" ] || rev=$(git -C "$source" rev-parse HEAD) || return 1
    fi
    echo "exporting $rev into $target"
    git -C "$source" archive --format=tar "$rev" | tar -x -C "$target" && echo "$rev" >"$target.rev"
}

# build_export <export dir> [DEB_BUILD_OPTIONS]: builds the packages in an export with
# scripts/build-deb, dated as every build of these sources is, by the newest entry of
# debian/changelog (no SOURCE_DATE_EPOCH of the caller's).
build_export() {
    local target=$1 options=${2:-}
    env -u SOURCE_DATE_EPOCH DEB_BUILD_OPTIONS="$options" "$target/scripts/build-deb" >"$target.log" 2>&1 || {
        tail -n 60 "$target.log" >&2
        echo "FAIL: scripts/build-deb in $target (log: $target.log)" >&2
        return 1
    }
}

# package_of <export dir>: the one package tavrin built in it.
package_of() {
    one_package "$1" tavrin
}

# dbgsym_of <export dir>: the one package tavrin-dbgsym, the program's debugging symbols.
dbgsym_of() {
    one_package "$1" tavrin-dbgsym
}

# source_of <export dir>: the source package tavrin, its .dsc file.
source_of() {
    one_package "$1" tavrin dsc
}

one_package() {
    local packages=("$1/build-deb/package/$2_"*."${3:-deb}")
    if [ ${#packages[@]} -ne 1 ] || [ ! -f "${packages[0]}" ]; then
        echo "no single package $2 in $1/build-deb/package: ${packages[*]}" >&2
        return 1
    fi
    echo "${packages[0]}"
}
