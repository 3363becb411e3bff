#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The main window as the window manager sees it, and the ways the program ends.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

start_display

# --- Settings of the window -------------------------------------------------------------------
start_main
assert_eq "title" "Tavrin" "$(xdotool getwindowname "$MAIN_WIN")"

read -r _ _ width height < <(client_geometry "$MAIN_WIN")
assert_eq "client size" "267x171" "${width}x${height}"
assert_eq "minimum size" "267 171" "$(normal_hint_size "$MAIN_WIN" minimum)"
assert_eq "maximum size" "267 171" "$(normal_hint_size "$MAIN_WIN" maximum)"
actions=$(atom_list "$MAIN_WIN" _NET_WM_ALLOWED_ACTIONS)
assert_true "closing is offered" grep -qxF _NET_WM_ACTION_CLOSE <<<"$actions"
assert_true "minimising is offered" grep -qxF _NET_WM_ACTION_MINIMIZE <<<"$actions"
assert_false "maximising is not offered" grep -qE '^_NET_WM_ACTION_(MAXIMIZE_HORZ|MAXIMIZE_VERT)$' <<<"$actions"
assert_false "resizing is not offered" grep -qxF _NET_WM_ACTION_RESIZE <<<"$actions"
assert_true "kept above other windows" has_atom "$MAIN_WIN" _NET_WM_STATE _NET_WM_STATE_ABOVE

# Centred once the window manager has framed the window.
wait_until 3 frame_centred
read -r fx fy fw fh < <(frame_geometry "$MAIN_WIN")
assert_near "frame left centred" $(((SCREEN_WIDTH - fw) / 2)) "$fx" 1
assert_near "frame top centred" $(((SCREEN_HEIGHT - fh) / 2)) "$fy" 1

# --- Esc right after the start ends the program ------------------------------------------------
key Escape
wait_exit "$TAVRIN_PID" 5
assert_eq "Esc ends the program with exit code 0" 0 "$EXIT_CODE"

# --- Shift+Esc does not; the window manager's close does -----------------------------------------
start_main
key shift+Escape
assert_true "after Shift+Esc the main window still takes keys (F1 shows help)" key_barrier
assert_true "Shift+Esc leaves the program running" is_running "$TAVRIN_PID"
assert_true "Shift+Esc leaves the main window shown" is_viewable "$MAIN_WIN"

wm_close "$MAIN_WIN"
wait_exit "$TAVRIN_PID" 5
assert_eq "closing through the window manager ends the program with exit code 0" 0 "$EXIT_CODE"

# --- A termination signal ends it as closing does ------------------------------------------------
for signal in TERM INT; do
    start_main
    kill -s "$signal" "$TAVRIN_PID"
    wait_exit "$TAVRIN_PID" 5
    assert_eq "SIG$signal ends the program through its normal return, exit code 0" 0 "$EXIT_CODE"
done

finish
