#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The program's own pick in a real Sway session: sway headless with Xwayland, Debian's desktop
# portal with xdg-desktop-portal-wlr. With the wlr backend alone the portal has no Screenshot
# interface (it wants an Access backend too), and a pick says in one line that it cannot. With
# xdg-desktop-portal-gtk beside it (which asks no permission for a screenshot), Ctrl+P takes the
# portal's still picture of the screen and shows it over the whole screen, with the program's loupe
# over it: both are the program's own X windows, and sway shows the picture where the screen was,
# and the loupe's magnified pixels. The compositor's pointer (a virtual pointer, put inside a pixel
# as a mouse puts it, not on its corner) and keyboard (a virtual keyboard) pick: a click takes the
# pixel under the pointer, the arrows move the pick's crosshair one pixel, Return takes it, Esc and
# a right click change nothing; `tavrin --pick --print` prints the code. The picture's file is gone
# once read.
# A /tmp of the test's own: the portal's picture is always /tmp/out.png.
# shellcheck source=private_tmp.sh
source "$(dirname "$0")/private_tmp.sh" "$@"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"
# shellcheck source=sway_session.sh
source "$(dirname "$0")/sway_session.sh"

start_sway_session 1280x1024

# --- Without xdg-desktop-portal-gtk ----------------------------------------------------------
# The portal's Screenshot interface, PickColor with it, needs an Access backend besides the wlr
# one; without it the portal has none, and a pick says so in one line.
start_sway_portal wlr
from=$(bus_lines)
# shellcheck disable=SC2034 # read by start_tavrin
TAVRIN_ARGS=(--pick --print)
start_tavrin
if wait_exit "$TAVRIN_PID" 15; then
    assert_eq "the wlr backend alone: status" 1 "$EXIT_CODE"
    assert_eq "the wlr backend alone: nothing printed" "" "$(cat "$TAVRIN_OUT")"
    assert_eq "the wlr backend alone: the reason" \
        "tavrin: Cannot pick from the screen: the desktop portal cannot take colours" "$(cat "$TAVRIN_ERR")"
else
    fail "the wlr backend alone: the pick did not end"
fi
stop_tavrin
assert_true "the wlr backend alone: the portal has no Screenshot interface" \
    grep -q 'No such interface .*org\.freedesktop\.portal\.Screenshot' <(tail -n "+$from" "$SESSION_BUS_LOG")
assert_eq "the wlr backend alone: no screenshot asked for" "" \
    "$(tail -n "+$from" "$SESSION_BUS_LOG" | grep -m 1 -E 'member=(Screenshot|PickColor)$')"

# --- With it -------------------------------------------------------------------------------------
# The portal asks for no permission here: no screenshot permission is stored, and none is asked.
sway_portal_access
show_stripes sway

TAVRIN_ARGS=()
start_main
before=$(window_code)

# The picks of every session: at the stripes' boundaries, the still picture (and the loupe over
# it), the arrows, Esc and a right click. Each pick starts with the pointer aside.
check_boundary_clicks pick
# The loupe as sway shows it: 15 by 15 pixels of the picture around the hot spot, 8 screen pixels
# each, inside a border of 1. loupe_cell <dx>: the colour of the middle of the cell dx pixels right
# of the hot spot's.
# shellcheck disable=SC2317 # reached from the checks called by name
loupe_cell() {
    local geometry
    geometry=$(pick_windows | grep -v " ${SCREEN_WIDTH}x${SCREEN_HEIGHT}+0+0$" | head -n 1 | cut -d ' ' -f 2)
    [[ $geometry =~ ^[0-9]+x[0-9]+\+([0-9]+)\+([0-9]+)$ ]] || { echo "(no loupe)"; return; }
    screen_colour $((BASH_REMATCH[1] + 1 + (7 + $1) * 8 + 4)) $((BASH_REMATCH[2] + 1 + 7 * 8 + 4))
}
loupe_cell_is() { [ "$(loupe_cell "$1")" == "$2" ]; }
# check_loupe <description> <dx> <#RRGGBB>: the cell shows the colour, within 5 s.
# shellcheck disable=SC2317 # reached from the checks called by name
check_loupe() {
    if wait_until 5 loupe_cell_is "$2" "$3"; then pass "$1"; else fail "$1: expected $3, the loupe shows $(loupe_cell "$2")"; fi
}
# At 7,600 the loupe shows 7 under the hot spot and 8 right of it; after Right, 8 and 7 left of it.
# shellcheck disable=SC2317 # called by name
check_loupe_at_boundary() {
    if pointer_to 7 600; then
        check_loupe "the loupe at 7,600 shows the pixel 7 under the hot spot" 0 "$(colour_at 7)"
        check_loupe "the loupe at 7,600 shows the pixel 8 right of it" 1 "$(colour_at 8)"
        compositor_key 0xff53
        check_loupe "the loupe after Right shows the pixel 8 under the hot spot" 0 "$(colour_at 8)"
        check_loupe "the loupe after Right shows the pixel 7 left of it" -1 "$(colour_at 7)"
    fi
}
check_still_picture check_loupe_at_boundary
check_arrow_picks pick
check_arrow_motion_picks pick
check_no_change_picks pick "$before"
sway_close "$TAVRIN_PID"
wait_exit "$TAVRIN_PID" 10 || fail "the program did not end on close"
stop_tavrin

check_pick_print

# --- At the scale 2 ------------------------------------------------------------------------------
# Each X pixel is 2 by 2 pixels of the output and of the portal's picture (1280x1024 for an X
# screen of 640x512). The loupe shows the picture's pixels, and it shows above the picture: at the
# pointer on X pixel 7, the hot spot is the picture's pixel 14, the cell right of it 15 (X pixel 7
# too), the next two 16 and 17 (X pixel 8): pairs that the stripes of the screen behind, 8 X pixels
# each, cannot give. Right moves one pixel of the picture: 15, still X pixel 7's colour.
sway_scale 2
if ! wait_until 10 screen_colour_is 7 250 "$(colour_at 7)" || ! wait_until 10 screen_colour_is 8 250 "$(colour_at 8)"; then
    fail "at the scale 2 sway does not show the pattern: $(screen_colour 7 250) at 7,250, $(screen_colour 8 250) at 8,250"
fi
# The loupe's cells at X pixel 7, then Right and Return.
# shellcheck disable=SC2317 # called by name
scale_2_hand() {
    if pointer_to 7 250; then
        check_loupe "scale 2: the loupe at 7,250 shows X pixel 7 under the hot spot" 0 "$(colour_at 7)"
        check_loupe "scale 2: the loupe shows X pixel 7 in the cell right of it" 1 "$(colour_at 7)"
        check_loupe "scale 2: the loupe shows X pixel 8 in the cell after" 2 "$(colour_at 8)"
        check_loupe "scale 2: the loupe shows X pixel 8 in the cell after that" 3 "$(colour_at 8)"
        compositor_key 0xff53
        compositor_key 0xff0d
    fi
}
print_pick "scale 2" scale_2_hand
assert_eq "scale 2: Right from X pixel 7 takes the picture's pixel 15, X pixel 7's" "$(colour_at 7)" "$(cat "$TAVRIN_OUT")"
assert_eq "scale 2: nothing said" "" "$(cat "$TAVRIN_ERR")"
check_files_gone "scale 2" "$PRINT_FROM"

finish
