#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: build-export.sh <source dir> <export dir>
# Exports the tracked sources and builds the Debian packages there with scripts/build-deb, with
# the in-process tests that dpkg-buildpackage runs.
set -euo pipefail
here=$(dirname "$0")
. "$here/common.sh"

source=$1 target=$2
export_sources "$source" "$target"
build_export "$target"
package_of "$target" && dbgsym_of "$target"
