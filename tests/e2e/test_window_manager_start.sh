#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The harness's start of the window manager: openbox announces itself on the screen as soon as it
# has taken it, and only then reads its settings (rc.xml), theme and menus and looks at the windows
# already there; a window mapped in between stays unmapped for good, whichever program maps it. On a
# loaded machine that stretch is long enough for the program to start and map its main window in
# it. Here openbox is held in it for certain: its rc.xml is a pipe that gives it the settings only
# once a window is on its way to the screen (the program's main window, or the harness's probe
# window). The harness must not take openbox for ready before it manages windows, and the program
# started afterwards must get its main window on the screen.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

start_display none
mkdir -p "$E2E_TMP/wm-config/openbox"
settings=$E2E_TMP/wm-config/openbox/rc.xml
mkfifo "$settings"
# A window being shown: the program's main window, or the harness's probe.
window_coming() { xdotool search --name '^(Tavrin|tavrin-e2e-wm-probe)$' >/dev/null 2>&1; }
(
    wait_until 60 window_coming
    cat /etc/xdg/openbox/rc.xml >"$settings"
) &
E2E_PIDS+=("$!")

start_window_manager openbox
assert_true "openbox runs" is_running "$WM_PID"
start_tavrin
MAIN_WIN=$(wait_window Tavrin 20) || {
    fail "the main window did not come on the screen (its windows: $(describe_windows | paste -sd ';' -); stderr: $(cat "$TAVRIN_ERR"))"
    finish
}
pass "started once the harness takes openbox for ready, the main window comes on the screen"
assert_true "openbox manages the main window" wait_until 5 wm_state_is "$MAIN_WIN" Normal
activate "$MAIN_WIN"
key Escape
wait_exit "$TAVRIN_PID" 5
assert_eq "Esc ends the program with status 0" 0 "$EXIT_CODE"

finish
