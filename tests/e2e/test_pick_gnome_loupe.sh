#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The program's own pick in a real GNOME Wayland session: gnome-shell headless with Xwayland,
# Debian's desktop portal with GNOME's backends, the screenshot permission granted. Ctrl+P takes
# the portal's still picture of the screens and shows it over the whole screen, with the program's
# loupe over it: both are the program's own X windows, and the shell shows the picture where the
# screen was. The compositor's pointer and keyboard (mutter's remote-desktop API) pick: a click
# takes the pixel under the pointer, the arrows move the pick's crosshair one pixel, Return takes
# it, Esc changes nothing; `tavrin --pick --print` prints the code. The picture's file is gone once
# read. With the pointer over the desktop, where Xwayland does not hear it, the loupe still shows
# first under the real pointer.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"
# shellcheck source=gnome_session.sh
source "$(dirname "$0")/gnome_session.sh"

start_gnome_session 1280x1024
start_gnome_portal
grant_screenshots
show_stripes "the shell"

TAVRIN_ARGS=()
start_main XDG_SESSION_TYPE=wayland
before=$(window_code)

# Xwayland hears the pointer only over X windows: left over the desktop, off them, the pointer that X
# clients see stays where it last left one. The pick's crosshair still starts under the real
# pointer: the loupe shows there from the first, and Return with no motion takes the pixel there.
# The X server's word of the program's windows, with their places, as they are created, moved and
# mapped:
SUBSTRUCTURE_LOG="$E2E_TMP/substructure.log"
stdbuf -oL xev -root -event substructure >"$SUBSTRUCTURE_LOG" 2>&1 &
E2E_PIDS+=("$!")
# It hears once a window of another xev's, shown after it, comes into its log.
substructure_heard() {
    local pid heard=1
    xev -name tavrin-e2e-substructure-probe >/dev/null 2>&1 &
    pid=$!
    wait_until 2 grep -q 'Notify event' "$SUBSTRUCTURE_LOG" && heard=0
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return "$heard"
}
wait_until 20 substructure_heard || fatal "xev did not hear the screen's windows"
# first_mapped_place <window id>: "<x>,<y> <w>x<h>", where the window was when it was first mapped.
first_mapped_place() {
    awk -v id="$(printf '0x%x' "$1")" 'BEGIN { RS = "" }
        index($0, "window " id ",") {
            if ($1 == "MapNotify") { print place; exit }
            if (match($0, "window " id ", \\([-0-9]+,[-0-9]+\\), width [0-9]+, height [0-9]+")) {
                split(substr($0, RSTART, RLENGTH), f, /[(), ]+/)
                place = f[3] "," f[4] " " f[6] "x" f[8]
            }
        }' "$SUBSTRUCTURE_LOG"
}
place_now() {
    local info
    info=$(xwininfo -id "$1" 2>/dev/null) || return
    printf '%s,%s %sx%s\n' "$(sed -nE 's/^ *Absolute upper-left X: *//p' <<<"$info")" \
        "$(sed -nE 's/^ *Absolute upper-left Y: *//p' <<<"$info")" "$(sed -nE 's/^ *Width: *//p' <<<"$info")" \
        "$(sed -nE 's/^ *Height: *//p' <<<"$info")"
}
pointer_to 200 900 && pointer_to 1000 900
desktop_colour=$(screen_colour 1000 900)
assert_false "off the X windows, Xwayland's pointer is not the compositor's" \
    grep -q '^x:1000 y:900 ' <<<"$(xdotool getmouselocation)"
activate "$MAIN_WIN"
key ctrl+p
if wait_until 15 pick_shown; then
    loupe=$(pick_windows | grep -v " ${SCREEN_WIDTH}x${SCREEN_HEIGHT}+0+0$" | cut -d' ' -f1)
    wait_until 5 test -n "$(first_mapped_place "$loupe")" || fail "the loupe's map was not seen"
    assert_eq "off the X windows: the loupe shows first where it stays" "$(place_now "$loupe")" \
        "$(first_mapped_place "$loupe")"
    compositor_key 0xff0d
    wait_until 10 pick_over || fail "off the X windows: the pick's windows stayed"
    assert_eq "off the X windows: Return takes the pixel under the pointer" "$desktop_colour" "$(window_code)"
else
    fail "off the X windows: no still picture and loupe (stderr: $(cat "$TAVRIN_ERR"))"
fi

# The picks of every session: at the stripes' boundaries, the still picture, the arrows, Esc and a
# right click.
check_boundary_clicks pick
check_still_picture
check_arrow_picks pick
check_arrow_motion_picks pick
check_no_change_picks pick "$before"
wm_close "$MAIN_WIN"
wait_exit "$TAVRIN_PID" 10 || fail "the program did not end on close"
stop_tavrin

check_pick_print

finish
