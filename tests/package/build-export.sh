#!/usr/bin/env bash
# Usage: build-export.sh <source dir> <export dir>
# Exports the tracked sources and builds the Debian package there with scripts/build-deb.
set -euo pipefail
here=$(dirname "$0")
. "$here/common.sh"

source=$1 target=$2
export_sources "$source" "$target"
SOURCE_DATE_EPOCH=$(last_commit_time "$source")
export SOURCE_DATE_EPOCH
"$target/scripts/build-deb" >"$target.log" 2>&1 || {
    tail -n 60 "$target.log" >&2
    echo "FAIL: scripts/build-deb in $target (log: $target.log)" >&2
    exit 1
}
package_of "$target"
