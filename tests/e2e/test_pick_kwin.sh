#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The program's own pick in a real KWin Wayland session: kwin_wayland on its virtual backend with
# Xwayland, Debian's desktop portal with KDE's backend. Ctrl+P takes the portal's still picture of
# the screen (KDE's backend has KWin take it, with no question to the user) and shows it over the
# whole screen, with the program's loupe over it: both are the program's own X windows, and KWin
# shows the picture where the screen was. KWin's fake input (the compositor's pointer and
# keyboard) picks: a click takes the pixel under the pointer, the arrows move the pick's crosshair
# one pixel, Return takes it, Esc changes nothing; `tavrin --pick --print` prints the code. The
# picture's file is gone once read.
#
# KDE's backend has KWin draw the pointer's cursor into the picture, where the pointer was: each
# pick here starts with the pointer over the program's main window, as after a click on its menu,
# and the cursor in the picture is checked on its own.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"
# shellcheck source=kwin_session.sh
source "$(dirname "$0")/kwin_session.sh"

start_kwin_session 1280x1024
start_kde_portal
show_stripes KWin

TAVRIN_ARGS=()
start_main XDG_SESSION_TYPE=wayland
before=$(window_code)

# The pointer at rest over the main window, away from the pattern.
rest_pointer() {
    local x y width height
    read -r x y width height < <(client_geometry "$MAIN_WIN")
    pointer_to $((x + width / 2)) $((y + height / 2))
}
# kwin_pick <pick's arguments>: the pick, from the pointer at rest.
# shellcheck disable=SC2317 # called by name
kwin_pick() {
    rest_pointer || return 1
    pick "$@"
}

# The picks of every session, from the pointer at rest: at the stripes' boundaries, the still
# picture, the arrows, Esc and a right click.
check_boundary_clicks kwin_pick
rest_pointer
check_still_picture
check_arrow_picks kwin_pick
check_no_change_picks kwin_pick "$before"
# What KDE's backend does with a non-interactive Screenshot of a program outside a sandbox: KWin
# takes the picture (org.kde.kwin.Screenshot, which KWin grants the backend by its desktop file),
# with no permission asked, and the backend answers its file in the pictures folder.
assert_eq "no permission asked" "" "$(grep -m 1 -E 'member=(AccessDialog|SetPermission)|string "screenshot"' "$SESSION_BUS_LOG")"
assert_true "KWin took the picture for the portal" grep -q 'interface=org.kde.kwin.Screenshot; member=screenshotFullscreen' "$SESSION_BUS_LOG"
assert_true "the answers named files in the pictures folder" grep -q "string \"file://$E2E_TMP/home/Pictures/Screenshot_" "$SESSION_BUS_LOG"
# ... and the picture holds the pointer's cursor where the pointer is: over the pattern, KWin's
# picture there is not the pattern's.
if pointer_to 101 300; then
    assert_false "KDE's picture holds the cursor at the pointer" test "$(screen_colour 101 300)" == "$(colour_at 101)"
fi
wm_close "$MAIN_WIN"
wait_exit "$TAVRIN_PID" 10 || fail "the program did not end on close"
stop_tavrin

check_pick_print XDG_SESSION_TYPE=wayland

finish
