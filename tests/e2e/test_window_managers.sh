#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What the program asks of the window manager, under openbox, KWin (X11, Breeze) and mutter
# (GNOME's): they frame and place windows at different moments (KWin publishes the frame only after
# the window is mapped) and minimise differently (mutter keeps minimised windows mapped). The frame
# is centred on scaled screens too, whether the scale comes from the screen's resolution (Xft.dpi,
# as the desktops' scaling settings write it) or from QT_SCALE_FACTOR; and a window that the user
# has moved stays where the user put it.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

both_iconic() { wm_state_is "$MAIN_WIN" Iconic && wm_state_is "$HELP_WIN" Iconic; }

help_restored() { wm_state_is "$HELP_WIN" Normal && is_viewable "$HELP_WIN"; }

# The main window's client width in device pixels is about its 267 pixels at the scale.
scaled_width_is() { # <scale>
    local w
    read -r _ _ w _ < <(client_geometry "$MAIN_WIN")
    awk -v w="$w" -v s="$1" 'BEGIN { d = w - 267 * s; exit !(d <= 3 && d >= -3) }'
}

# check_centred_at <wm> <scale> <how> [start_tavrin arguments...]: the program started with the
# arguments (and the X resources loaded before) shows its main window at that scale, with the frame
# the window manager published centred to within a device pixel.
check_centred_at() {
    local wm=$1 scale=$2 how=$3 fx fy fw fh
    shift 3
    start_tavrin "$@"
    MAIN_WIN=$(wait_window Tavrin 10) || {
        fail "$wm at $how: the main window did not appear (stderr: $(cat "$TAVRIN_ERR"))"
        stop_tavrin
        return
    }
    wait_until 5 has_frame_extents "$MAIN_WIN"
    wait_until 3 frame_centred
    read -r fx fy fw fh < <(frame_geometry "$MAIN_WIN")
    if ! scaled_width_is "$scale"; then
        fail "$wm at $how: the window is not at scale $scale (client $(client_geometry "$MAIN_WIN"))"
    elif frame_centred; then
        pass "$wm at $how: frame ${fw}x$fh at $fx,$fy, centred (frame $(frame_extents "$MAIN_WIN"))"
    else
        fail "$wm at $how: frame ${fw}x$fh at $fx,$fy, expected at $(((SCREEN_WIDTH - fw) / 2)),$(((SCREEN_HEIGHT - fh) / 2)) (frame $(frame_extents "$MAIN_WIN"))"
    fi
    stop_tavrin
}

for wm in openbox kwin mutter; do
    start_display "$wm"

    # --- Centred on scaled screens ----------------------------------------------------------------
    for dpi in 120 144 192; do
        printf 'Xft.dpi: %s\n' "$dpi" | xrdb -load -
        check_centred_at "$wm" "$(awk -v d="$dpi" 'BEGIN { print d / 96 }')" "Xft.dpi $dpi"
    done
    xrdb -load /dev/null
    for factor in 1.25 1.5 2; do
        check_centred_at "$wm" "$factor" "QT_SCALE_FACTOR=$factor" "QT_SCALE_FACTOR=$factor"
    done

    start_main

    # --- Centred at the first showing, in the frame this window manager gives --------------------
    # The frame may come after the window is mapped: the window is centred again once it is known.
    wait_until 5 has_frame_extents "$MAIN_WIN"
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

# --- A window the user has moved stays where it is ------------------------------------------------
# Shown on a screen without a window manager, the window is moved by the user; a window manager that
# starts afterwards frames it and publishes the frame, and the program leaves the window where the
# user put it (the manager keeps the window's own place and puts the frame around it).
start_display none
start_tavrin
MAIN_WIN=$(wait_window Tavrin 10) || fatal "without a window manager: the main window did not appear (stderr: $(cat "$TAVRIN_ERR"))"
xdotool windowmove --sync "$MAIN_WIN" 20 30
read -r x y _ _ < <(client_geometry "$MAIN_WIN")
assert_eq "without a window manager: the user moves the window" "20 30" "$x $y"
start_window_manager openbox
wait_until 5 has_frame_extents "$MAIN_WIN" || fail "openbox did not frame the window"
activate "$MAIN_WIN"
copy_barrier || fail "the main window does not answer its keys"
read -r x y _ _ < <(client_geometry "$MAIN_WIN")
assert_eq "a window manager that frames the window later: the window stays where the user put it" "20 30" "$x $y"
stop_tavrin
stop_display

finish
