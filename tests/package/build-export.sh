#!/usr/bin/env bash
# Usage: build-export.sh <source dir> <export dir>
# Exports the tracked sources and builds the Debian package there with scripts/build-deb.
set -euo pipefail
here=$(dirname "$0")
. "$here/common.sh"

source=$1 target=$2
export_sources "$source" "$target"
build_export "$source" "$target"
package_of "$target"
