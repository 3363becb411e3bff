#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The X11 pick's in-process test (tests/picker/tst_x11pick.cpp) on a real X server: first with no
# window manager, where the keys go to the window under the pointer, picks made one after the
# other are not ended by their own grabs; then with a window manager, a pick's end that the X
# server's word queues (its loupe unmapped, its keyboard's grab broken) leaves the pick started
# after it under way.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

[ -x "${TAVRIN_X11PICK_TEST:-}" ] || fatal "TAVRIN_X11PICK_TEST does not name the test program (ctest sets it)"

# x11pick <what it shows> [test function]: the in-process test on DISPLAY.
x11pick() {
    local what=$1
    shift
    if env QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 LANG=C.UTF-8 XDG_RUNTIME_DIR="$E2E_TMP/runtime" HOME="$E2E_TMP/home" \
        "$TAVRIN_X11PICK_TEST" "$@" >"$E2E_TMP/tst_x11pick.log" 2>&1 &&
        ! grep -q '^SKIP' "$E2E_TMP/tst_x11pick.log"; then
        pass "$what"
    else
        cat "$E2E_TMP/tst_x11pick.log"
        fail "the X11 pick's in-process test: $what"
    fi
}

# First with no window manager: the keys go to the window under the pointer.
start_display none
x11pick "with the keys following the pointer, a pick's own grab ends no pick" grabUnderPointerFocus
start_window_manager openbox
x11pick "a queued end of a pick leaves the next pick under way" queuedEndLeavesNextPick

finish
