#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The help window: hidden at the start, toggled with F1 from the main window, closed (hidden) by
# the window manager, always at its designed place, and gone with the main window.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

start_display
start_main

# --- At the start -----------------------------------------------------------------------------
help_at_start=$(find_window "Tavrin Help")
assert_true "the help window exists at the start" test -n "$help_at_start"
shown_at_start=no
for id in $(xdotool search --all --pid "$TAVRIN_PID" --name '^Tavrin Help$' 2>/dev/null); do
    is_viewable "$id" && shown_at_start=yes
done
assert_eq "the help window is not shown at the start" no "$shown_at_start"

# --- F1 shows it at its place, above other windows, without taking the focus ------------------
# check_shown <when>: the help window is shown at 88,107 with a client area of 277 by 170.
check_shown() {
    local x y w h
    HELP_WIN=$(wait_window "Tavrin Help" 5) || {
        fail "$1: the help window is not shown"
        return 1
    }
    wait_until 3 has_frame_extents "$HELP_WIN"
    read -r x y w h < <(frame_geometry "$HELP_WIN")
    assert_near "$1: frame left" 88 "$x" 1
    assert_near "$1: frame top" 107 "$y" 1
    read -r _ _ w h < <(client_geometry "$HELP_WIN")
    assert_eq "$1: client size" "277x170" "${w}x${h}"
    assert_true "$1: kept above other windows" has_atom "$HELP_WIN" _NET_WM_STATE _NET_WM_STATE_ABOVE
}

help_on_screen() { is_viewable "$HELP_WIN" && wm_state_is "$HELP_WIN" Normal; }

# One F1 hides the shown help window, and another shows it again.
key_barrier_hides() {
    key F1
    wait_until 5 not_viewable "$HELP_WIN" || return 1
    key F1
    wait_until 5 help_on_screen
}

key F1
check_shown "F1"

# The main window keeps the keyboard: it stays the active window, and its Alt+C copies.
main_stays_active=yes
for _ in 1 2 3 4 5 6 7 8 9 10; do
    is_active "$MAIN_WIN" || main_stays_active="no (active: $(active_window))"
    sleep 0.05
done
assert_eq "after F1 the main window stays active" yes "$main_stays_active"
set_clipboard_text "before"
key alt+c
wait_clipboard "after F1 the main window's Alt+C copies" "$(fragment '#808080')"

# --- F1 again hides it --------------------------------------------------------------------------
key F1
assert_true "F1 again hides the help window" wait_until 5 not_viewable "$HELP_WIN"

# --- The window manager's close only hides it ---------------------------------------------------
key F1
check_shown "F1 a third time"
wm_close "$HELP_WIN"
assert_true "closing the help window through the window manager hides it" wait_until 5 not_viewable "$HELP_WIN"
assert_true "the program goes on after the help window is closed" is_running "$TAVRIN_PID"
assert_true "the main window stays shown" is_viewable "$MAIN_WIN"

activate "$MAIN_WIN"
key F1
check_shown "F1 after closing the help window"

# --- A window manager slow to let the window go ------------------------------------------------
# Hidden and shown again while the window manager stands still, the help window counts as shown at
# once and waits for the window manager to withdraw it; with no report of that within 2 s, the net
# carries the show out all the same. Each show writes the window's WM_NORMAL_HINTS before it maps
# the window, and the X server reports that write even while the window manager stands still: so
# the show is seen leaving the program no sooner than 2 s after the keys, while the window manager
# still stands. Once it goes on, it sees one hide and one show: the window's WM_STATE goes from
# Normal to withdrawn and back to Normal once.
# Each change of WM_STATE as the X server reports it ("new", "deleted": property_spy.c); xprop -spy
# would read the value anew behind each change, and report a quick withdrawal and restore as
# Normal twice.
spy=$E2E_TMP/property_spy
# shellcheck disable=SC2046 # the flags are words
cc -o "$spy" "$(dirname "$0")/property_spy.c" $(pkg-config --cflags --libs xcb) 2>"$E2E_TMP/spy.log" ||
    fatal "the property spy did not build: $(cat "$E2E_TMP/spy.log")"
wm_state_log="$E2E_TMP/help-wm-state.log"
"$spy" "$HELP_WIN" WM_STATE >"$wm_state_log" 2>&1 &
E2E_PIDS+=("$!")
wait_until 5 grep -qx ready "$wm_state_log" || fail "the property spy does not watch the help window's WM_STATE"
hints_log="$E2E_TMP/help-hints.log"
xprop -spy -id "$HELP_WIN" WM_NORMAL_HINTS >"$hints_log" 2>&1 &
E2E_PIDS+=("$!")
wait_until 5 grep -q 'WM_NORMAL_HINTS' "$hints_log" || fail "xprop -spy does not report the help window's WM_NORMAL_HINTS"
hints_written() { grep -c 'WM_NORMAL_HINTS' "$hints_log"; }
# The keyboard reaches the main window before the window manager stands still.
copy_barrier || fail "the main window does not answer its keys"
kill -STOP "$WM_PID"
hints_before=$(hints_written)
keys_sent=$(now_ms)
key F1 F1
copy_barrier || fail "the main window did not copy while the window manager stood still"
shows_again() { [ "$(hints_written)" -gt "$hints_before" ]; }
if wait_until 10 shows_again; then
    held_ms=$(($(now_ms) - keys_sent))
    pass "while the window manager stands still, the net carries the held show out (after $held_ms ms)"
    # The net is a coarse timer, which the toolkit may fire up to 5% early: 1900 ms.
    assert_true "the show was held for the net's 2 s (held $held_ms ms)" test "$held_ms" -ge 1900
else
    fail "while the window manager stands still, the held show never left the program"
fi
# The window manager stands still for 3 s in all, as a busy one might.
still_ms=$((keys_sent + 3000 - $(now_ms)))
[ "$still_ms" -le 0 ] || sleep "$((still_ms / 1000)).$(printf '%03d' $((still_ms % 1000)))"
assert_true "while the window manager stands still the help window is not on the screen" not_viewable "$HELP_WIN"
kill -CONT "$WM_PID"
assert_true "shown again while the window manager stood still: the help window is on the screen once it goes on" \
    wait_until 5 help_on_screen
copy_barrier || fail "the main window did not copy after the window manager went on"
wait_until 5 help_on_screen
# The changes of WM_STATE, a write repeated at once counted once (openbox writes Normal again for a
# window it has just shown, while it restacks and focuses, and such a write may come in as the spy
# starts): one withdrawal (the property deleted) and one restore.
changes=$(grep -xE 'new|deleted' "$wm_state_log" | uniq | paste -sd ' ' -)
assert_eq "the window manager withdrew and restored the help window once (WM_STATE changes: $changes)" \
    "deleted new" "${changes#new }"
assert_true "the program holds the help window shown: one F1 hides it, another shows it" \
    key_barrier_hides

# --- Closing the main window with help shown ends the program -----------------------------------
wm_close "$MAIN_WIN"
wait_exit "$TAVRIN_PID" 5
assert_eq "closing the main window with help shown ends the program with exit code 0" 0 "$EXIT_CODE"

finish
