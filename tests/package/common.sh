# Shared by the package tests.

# export_sources <source dir> <export dir>: the tracked files of the source tree, with their
# uncommitted changes, exported into a fresh directory as `git archive` writes them.
export_sources() {
    local source=$1 target=$2 rev
    rm -rf -- "$target"
    mkdir -p -- "$target"
    rev=$(git -C "$source" stash create) || return 1
    if [ -n "$rev" ]; then
        echo "exporting HEAD with the uncommitted changes to tracked files ($rev) into $target"
    else
        rev=HEAD
        echo "exporting HEAD ($(git -C "$source" rev-parse --short HEAD)) into $target"
    fi
    git -C "$source" archive --format=tar "$rev" | tar -x -C "$target"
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
