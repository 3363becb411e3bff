#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A pick in a real GNOME Wayland session: gnome-shell headless with Xwayland, Debian's desktop
# portal with GNOME's backends, the program an X11 client of Xwayland. The user has refused the
# program screenshots ("Deny", stored), so the portal refuses the pick's still picture at once and
# the pick falls back to the portal's PickColor: Ctrl+P asks for the picture, then PickColor, the
# shell shows its own picker, and a click of the compositor's pointer (mutter's
# remote-desktop API, as a mouse gives it) on a window of known colours takes the colour under
# it: the window's code shows it (read back by Alt+C), and `tavrin --pick --print` prints it. Esc,
# as the keyboard gives it, closes the shell's picker and changes nothing. The times from Ctrl+P
# to the portal's answer are printed.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"
# shellcheck source=gnome_session.sh
source "$(dirname "$0")/gnome_session.sh"

start_gnome_session 1280x1024
start_gnome_portal
deny_screenshots
# Left of the main window, which the window manager centres on the screen; over the top bar too.
show_pattern 0 0 320 "$SCREEN_HEIGHT" "$STRIPE" "${COLOURS[@]}"
for x in 0 7 8 16 319; do
    assert_eq "the shell shows the pattern's column $x" "$(colour_at "$x")" "$(screen_colour "$x" 500)"
done

# The time of the first line of the session bus's log from line $1 on that matches $2, in ms.
bus_time() {
    tail -n "+$1" "$SESSION_BUS_LOG" | grep -m 1 -E "$2" | sed -nE 's/.* time=([0-9]+)\.([0-9]{3}).*/\1\2/p'
}
# The line of the program's first PickColor call from line $1 on (the refused still picture's
# request and its Response come before it).
pick_colour_line() {
    local line
    line=$(tail -n "+$1" "$SESSION_BUS_LOG" | grep -n -m 1 'interface=org.freedesktop.portal.Screenshot; member=PickColor' |
        cut -d: -f1)
    [ -n "$line" ] && echo $(($1 + line - 1))
}
# The time of the portal's answer to the PickColor call made since line $1, in ms.
pick_colour_answer_time() {
    local line
    line=$(pick_colour_line "$1") || return 1
    bus_time "$line" 'member=Response'
}
# shellcheck disable=SC2317 # called through wait_until
portal_answered() { [ -n "$(pick_colour_answer_time "$1")" ]; }

# pick_at <description> <x> <y>: with the shell's picker open, the pointer to x, y and a click;
# returns once the picker has closed.
pick_at() {
    pointer_to "$2" "$3" || return 1
    wait_until 10 shell_picker_settled "$2" "$3" || fail "$1: the shell's picker did not take the colour at $2,$3"
    CLICK_MS=$(now_ms)
    click 0x110 || return 1
    wait_until 10 shell_not_picking || fail "$1: the shell's picker stayed open after the click"
}

# Pictures of the screens anywhere in the session's home.
find_pictures() { [ -n "$(find "$E2E_TMP/home" -name '*.png' -print -quit)" ]; }

TAVRIN_ARGS=()
start_main XDG_SESSION_TYPE=wayland
# The main window lies right of the pattern.
read -r main_x _ < <(client_geometry "$MAIN_WIN")
assert_true "the main window lies beside the pattern (x = $main_x)" test "$main_x" -ge 320
before=$(window_code)

# --- Ctrl+P in the main window, a click on a known colour ----------------------------------------
# Columns at the stripes' boundaries: the pixel under the pointer is taken, not its neighbour; the
# top bar's row too (the pattern covers it).
for spot in "7 500" "8 500" "16 0" "319 1023"; do
    read -r x y <<<"$spot"
    what="Ctrl+P, a click at $x,$y"
    from=$(bus_lines)
    pressed=$(now_ms)
    key ctrl+p
    if ! wait_until 10 shell_picking; then
        fail "$what: the shell's picker did not open (stderr: $(cat "$TAVRIN_ERR"))"
        continue
    fi
    shown=$(now_ms)
    pick_at "$what" "$x" "$y" || continue
    wait_until 10 portal_answered "$from" || fail "$what: the portal did not answer"
    activate "$MAIN_WIN"
    assert_eq "$what: the window's code" "$(colour_at "$x")" "$(window_code)"
    called=$(bus_time "$from" 'interface=org.freedesktop.portal.Screenshot; member=PickColor')
    asked=$(bus_time "$from" 'interface=org.freedesktop.portal.Screenshot; member=Screenshot')
    assert_true "$what: the still picture asked for first ($asked), PickColor after ($called)" \
        test -n "$asked" -a -n "$called" -a "${asked:-0}" -le "${called:-0}"
    assert_false "$what: no picture of the screens in the home" find_pictures
    shell_called=$(bus_time "$from" 'interface=org.gnome.Shell.Screenshot; member=PickColor')
    answered=$(pick_colour_answer_time "$from")
    echo "time: Ctrl+P to PickColor $((called - pressed)) ms, to the shell's PickColor $((shell_called - pressed)) ms," \
        "its picker seen open $((shown - pressed)) ms; click to Response $((answered - CLICK_MS)) ms;" \
        "Ctrl+P to Response $((answered - pressed)) ms (with the pointer's way)"
done
after_picks=$(window_code)

# --- Esc from the keyboard while the shell's picker is open ---------------------------------------
# The shell has the keyboard then: its picker closes, the portal answers "cancelled", and the
# window's code stays.
from=$(bus_lines)
key ctrl+p
if wait_until 10 shell_picking; then
    pointer_to 20 500
    compositor_key 0xff1b # Escape
    assert_true "Esc closes the shell's picker" wait_until 10 shell_not_picking
    assert_true "Esc: the portal answers" wait_until 10 portal_answered "$from"
    activate "$MAIN_WIN"
    assert_eq "Esc: the window's code stays" "$after_picks" "$(window_code)"
else
    fail "Ctrl+P before Esc: the shell's picker did not open"
fi
# The program is ready for the next pick.
key ctrl+p
if wait_until 10 shell_picking; then
    pick_at "Ctrl+P after Esc" 100 500
    activate "$MAIN_WIN"
    assert_eq "a pick after Esc: the window's code" "$(colour_at 100)" "$(window_code)"
else
    fail "Ctrl+P after Esc: the shell's picker did not open"
fi
assert_eq "the main window said nothing" "" "$(cat "$TAVRIN_ERR")"
assert_false "the code had changed from the start's ($before)" test "$before" == "$(colour_at 100)"
wm_close "$MAIN_WIN"
wait_exit "$TAVRIN_PID" 10 || fail "the program did not end on close"
stop_tavrin

# --- tavrin --pick --print ----------------------------------------------------------------------
# print_pick <description> <x> <y> | escape: a pick from the start, ended by a click at x, y or by
# Esc; sets EXIT_CODE, OUT and ERR.
print_pick() {
    TAVRIN_ARGS=(--pick --print)
    start_tavrin
    if ! wait_until 15 shell_picking; then
        fail "$1: the shell's picker did not open (stderr: $(cat "$TAVRIN_ERR"))"
    elif [ "$2" == escape ]; then
        compositor_key 0xff1b
    else
        pick_at "$1" "$2" "$3"
    fi
    wait_exit "$TAVRIN_PID" 10 || fail "$1: the program did not end"
    stop_tavrin
    OUT=$(cat "$TAVRIN_OUT")
    ERR=$(cat "$TAVRIN_ERR")
}

print_pick "--pick --print" 23 700
assert_eq "--pick --print: status" 0 "$EXIT_CODE"
assert_eq "--pick --print: the code printed" "$(colour_at 23)" "$OUT"
assert_eq "--pick --print: nothing said" "" "$ERR"

print_pick "--pick --print, Esc" escape
assert_eq "--pick --print, Esc: status" 1 "$EXIT_CODE"
assert_eq "--pick --print, Esc: nothing printed" "" "$OUT"
assert_eq "--pick --print, Esc: nothing said" "" "$ERR"

finish
