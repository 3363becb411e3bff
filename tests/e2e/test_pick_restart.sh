#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The X11 pick's in-process test (tests/picker/tst_x11pick.cpp) on an X server with a window
# manager: a pick's end that the X server's word queues (its loupe unmapped, its keyboard's grab
# broken) leaves the pick started after it under way.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

[ -x "${TAVRIN_X11PICK_TEST:-}" ] || fatal "TAVRIN_X11PICK_TEST does not name the test program (ctest sets it)"

start_display

if env QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 LANG=C.UTF-8 XDG_RUNTIME_DIR="$E2E_TMP/runtime" HOME="$E2E_TMP/home" \
    "$TAVRIN_X11PICK_TEST" >"$E2E_TMP/tst_x11pick.log" 2>&1; then
    pass "a queued end of a pick leaves the next pick under way"
else
    cat "$E2E_TMP/tst_x11pick.log"
    fail "the X11 pick's in-process test"
fi

finish
