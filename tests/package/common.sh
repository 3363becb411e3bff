# Shared by the package tests.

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

# build_export <source dir> <export dir>: builds the package in an export with scripts/build-deb,
# dated by the source tree's last commit as a build in the checkout itself would be.
build_export() {
    local source=$1 target=$2
    SOURCE_DATE_EPOCH=$(last_commit_time "$source") "$target/scripts/build-deb" >"$target.log" 2>&1 || {
        tail -n 60 "$target.log" >&2
        echo "FAIL: scripts/build-deb in $target (log: $target.log)" >&2
        return 1
    }
}

# The time of the last commit, which scripts/build-deb takes in a checkout of its own.
last_commit_time() {
    git -C "$1" log -1 --format=%ct
}

# package_of <export dir>: the one package built in it.
package_of() {
    local packages=("$1"/build-deb/package/*.deb)
    if [ ${#packages[@]} -ne 1 ] || [ ! -f "${packages[0]}" ]; then
        echo "no single package in $1/build-deb/package: ${packages[*]}" >&2
        return 1
    fi
    echo "${packages[0]}"
}
