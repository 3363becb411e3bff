#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: check-orig-tarball-umask.sh <source dir> <work dir>
# The upstream tarball does not depend on the umask of the checkout it is made from: two clones of
# the same sources (the tracked files with their uncommitted changes), one checked out under umask
# 022 and one under 002 (which leaves files group-writable), give tarballs of the same bytes.
set -uo pipefail
here=$(dirname "$0")
. "$here/common.sh"

source=$1 work=$2
require_tools git tar xz cmp
rev=$(git -C "$source" stash create) || exit 1
[ -n "$rev" ] || rev=$(git -C "$source" rev-parse HEAD) || exit 1
rm -rf -- "$work"
mkdir -p -- "$work"
epoch=$(git -C "$source" log -1 --format=%ct "$rev")
tarballs=()
for mask in 022 002; do
    clone=$work/umask-$mask
    # --shared: the clone reads the source's objects, the uncommitted changes' commit among them.
    if ! (umask "$mask" && git clone -q --shared --no-checkout "$source" "$clone" &&
        git -C "$clone" checkout -q --detach "$rev"); then
        echo "FAIL: could not check out $rev under umask $mask" >&2
        exit 1
    fi
    tarball=$(SOURCE_DATE_EPOCH=$epoch "$clone/scripts/orig-tarball" "$work/out-$mask") || {
        echo "FAIL: scripts/orig-tarball failed in the clone under umask $mask" >&2
        exit 1
    }
    tarballs+=("$tarball")
done
if ! cmp -s "${tarballs[@]}"; then
    echo "FAIL: the tarballs of the checkouts under umask 022 and 002 differ:" >&2
    diff <(tar -tvJf "${tarballs[0]}") <(tar -tvJf "${tarballs[1]}") | head -n 20 >&2
    exit 1
fi
echo "ok: the checkouts under umask 022 and 002 give the same tarball ($(stat -c %s "${tarballs[0]}") bytes)"
