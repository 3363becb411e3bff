#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What the program asks of the window manager, under openbox, KWin (X11, Breeze) and mutter
# (GNOME's): they frame and place windows at different moments (KWin publishes the frame only after
# the window is mapped) and minimise differently (mutter keeps minimised windows mapped).
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

both_iconic() { wm_state_is "$MAIN_WIN" Iconic && wm_state_is "$HELP_WIN" Iconic; }

help_restored() { wm_state_is "$HELP_WIN" Normal && is_viewable "$HELP_WIN"; }

for wm in openbox kwin mutter; do
    start_display "$wm"
    start_main

    # --- Centred at the first showing, in the frame this window manager gives --------------------
    # The frame may come after the window is mapped: the window is centred again once it is known.
    wait_until 5 test -n "$(frame_extents "$MAIN_WIN")"
    wait_until 3 frame_centred
    read -r fx fy fw fh < <(frame_geometry "$MAIN_WIN")
    assert_near "$wm: frame left centred (frame $(frame_extents "$MAIN_WIN"))" $(((SCREEN_WIDTH - fw) / 2)) "$fx" 1
    assert_near "$wm: frame top centred (frame $(frame_extents "$MAIN_WIN"))" $(((SCREEN_HEIGHT - fh) / 2)) "$fy" 1

    # --- Minimised and restored together -----------------------------------------------------------
    key F1
    HELP_WIN=$(wait_window "Tavrin Help" 5) || fatal "$wm: F1 did not show the help window"
    wait_until 5 wm_state_is "$HELP_WIN" Normal
    xdotool windowminimize "$MAIN_WIN"
    assert_true "$wm: minimising the main window minimises the help window with it" wait_until 5 both_iconic
    xdotool windowactivate "$MAIN_WIN" 2>/dev/null
    assert_true "$wm: restoring the main window restores it" wait_until 5 wm_state_is "$MAIN_WIN" Normal
    assert_true "$wm: the help window comes back with it" wait_until 5 help_restored
    assert_true "$wm: the main window is the active one afterwards" wait_until 5 is_active "$MAIN_WIN"
    # It stays so: F1 (to the active window) hides the help window, which the program still holds
    # shown.
    key F1
    assert_true "$wm: the main window takes F1 afterwards, which hides the help window" \
        wait_until 5 not_viewable "$HELP_WIN"

    key Escape
    wait_exit "$TAVRIN_PID" 5
    assert_eq "$wm: Esc ends the program with exit code 0" 0 "$EXIT_CODE"
    stop_display
done

finish
