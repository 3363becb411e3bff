# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# The test again, in a mount namespace of its own whose /tmp is a new directory of the machine's
# /tmp: what the test and everything it starts write to /tmp is the test's alone, and nothing
# another session on the machine writes there is seen. xdg-desktop-portal-wlr writes every picture
# to /tmp/out.png, and the program reads and removes it there: two sessions at once (two test runs
# on one machine) would otherwise each read, or remove, the other's picture. The X server's
# sockets and locks are in it too (clients reach it by its abstract socket as well).
#
# Sourced first, before lib.sh, with the test's arguments:
#   source "$(dirname "$0")/private_tmp.sh" "$@"
# The directories of /tmp that the test needs (its own script's and the program's, as when the
# tree is checked out under /tmp, and TAVRIN_E2E_KEEP_FAILED's) are bound at their places in the new /tmp. The new /tmp is
# removed once the test has ended.

if [ "${TAVRIN_E2E_PRIVATE_TMP:-}" != "$(realpath "$0")" ]; then
    if ! command -v unshare >/dev/null || ! command -v mount >/dev/null; then
        echo "FATAL: unshare or mount is missing (util-linux and mount)" >&2
        exit 2
    fi
    private_tmp=$(mktemp -d /tmp/tavrin-tmp.XXXXXX) || exit 2
    chmod 1777 "$private_tmp"
    private_tmp_binds=()
    [ -z "${TAVRIN_E2E_KEEP_FAILED:-}" ] || mkdir -p "$TAVRIN_E2E_KEEP_FAILED"
    for private_tmp_path in "$0" "${1:-}" "${TAVRIN_E2E_KEEP_FAILED:-}"; do
        [ -e "$private_tmp_path" ] || continue
        private_tmp_path=$(realpath "$private_tmp_path")
        [[ $private_tmp_path == /tmp/?* ]] || continue
        private_tmp_path=${private_tmp_path#/tmp/}
        private_tmp_binds+=("${private_tmp_path%%/*}")
    done
    # shellcheck disable=SC2016 # expanded by the shell in the namespace
    TAVRIN_E2E_PRIVATE_TMP=$(realpath "$0") unshare --mount --propagation private -- bash -c '
        set -e
        new=$1 script=$2
        shift 2
        while [ "$1" != -- ]; do
            if [ -d "/tmp/$1" ]; then mkdir -p "$new/$1"; else touch "$new/$1"; fi
            mount --rbind "/tmp/$1" "$new/$1"
            shift
        done
        shift
        mount --rbind "$new" /tmp
        set +e
        exec bash "$script" "$@"' private-tmp "$private_tmp" "$0" "${private_tmp_binds[@]}" -- "$@"
    private_tmp_status=$?
    # The namespace and its mounts are gone with its last process: what is left here is the
    # directory's own.
    rm -rf "$private_tmp"
    exit "$private_tmp_status"
fi
