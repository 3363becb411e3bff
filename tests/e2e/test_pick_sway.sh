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

# Stripes 8 pixels wide in three colours from x = 0 on: x = 8k + 7 and 8k + 8 meet at a boundary.
COLOURS=('#1A2B3C' '#D4E5F6' '#F0600F')
STRIPE=8
colour_at() { echo "${COLOURS[$(($1 / STRIPE % ${#COLOURS[@]}))]}"; }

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
show_pattern 0 0 320 "$SCREEN_HEIGHT" "$STRIPE" "${COLOURS[@]}"
for x in 0 7 8 319; do
    assert_eq "sway shows the pattern's column $x" "$(colour_at "$x")" "$(screen_colour "$x" 500)"
done

TAVRIN_ARGS=()
start_main
before=$(window_code)

# A click at the stripes' boundaries takes the pixel under the pointer, not its neighbour.
for x in 7 8; do
    pick "a click at $x,500" at 20 400 at "$x" 500 click || continue
    assert_eq "a click at $x,500: the window's code" "$(colour_at "$x")" "$(window_code)"
done
# During a pick sway shows the still picture where the pattern was.
pick_under_way() {
    activate "$MAIN_WIN"
    pointer_aside
    key ctrl+p
    wait_until 15 pick_shown
}
# The loupe as sway shows it: 15 by 15 pixels of the picture around the hot spot, 8 screen pixels
# each, inside a border of 1. loupe_cell <dx>: the colour of the middle of the cell dx pixels right
# of the hot spot's.
loupe_cell() {
    local geometry
    geometry=$(pick_windows | grep -v " ${SCREEN_WIDTH}x${SCREEN_HEIGHT}+0+0$" | head -n 1 | cut -d ' ' -f 2)
    [[ $geometry =~ ^[0-9]+x[0-9]+\+([0-9]+)\+([0-9]+)$ ]] || { echo "(no loupe)"; return; }
    screen_colour $((BASH_REMATCH[1] + 1 + (7 + $1) * 8 + 4)) $((BASH_REMATCH[2] + 1 + 7 * 8 + 4))
}
loupe_cell_is() { [ "$(loupe_cell "$1")" == "$2" ]; }
# check_loupe <description> <dx> <#RRGGBB>: the cell shows the colour, within 5 s.
check_loupe() {
    if wait_until 5 loupe_cell_is "$2" "$3"; then pass "$1"; else fail "$1: expected $3, the loupe shows $(loupe_cell "$2")"; fi
}
if pick_under_way; then
    for x in 0 7 8 200; do
        assert_eq "the still picture shows the pattern's column $x" "$(colour_at "$x")" "$(screen_colour "$x" 600)"
    done
    # At 7,600 the loupe shows 7 under the hot spot and 8 right of it; after Right, 8 and 7 left of it.
    if pointer_to 7 600; then
        check_loupe "the loupe at 7,600 shows the pixel 7 under the hot spot" 0 "$(colour_at 7)"
        check_loupe "the loupe at 7,600 shows the pixel 8 right of it" 1 "$(colour_at 8)"
        compositor_key 0xff53
        check_loupe "the loupe after Right shows the pixel 8 under the hot spot" 0 "$(colour_at 8)"
        check_loupe "the loupe after Right shows the pixel 7 left of it" -1 "$(colour_at 7)"
    fi
    compositor_key 0xff1b
    wait_until 10 pick_over || fail "Esc: the pick's windows stayed"
else
    fail "the pick did not show for the still picture's pixels"
fi

# The arrows move the crosshair by one pixel from the pointer: Right from 7 takes 8, Left from 8
# takes 7; Return takes it.
pick "Right from 7,500, Return" at 7 500 key 0xff53 key 0xff0d &&
    assert_eq "Right from 7,500: the window's code" "$(colour_at 8)" "$(window_code)"
pick "Left from 8,500, Return" at 8 500 key 0xff51 key 0xff0d &&
    assert_eq "Left from 8,500: the window's code" "$(colour_at 7)" "$(window_code)"
# Right twice, then Left: 16, 17, 16 (the third stripe at 16).
pick "Right, Right, Left from 15,500, Space" at 15 500 key 0xff53 key 0xff53 key 0xff51 key 0x20 &&
    assert_eq "Right, Right, Left from 15,500: the window's code" "$(colour_at 16)" "$(window_code)"
# A motion after an arrow brings the crosshair back under the pointer.
pick "Right at 7,500, then the pointer to 100,500, a click" at 7 500 key 0xff53 at 100 500 click &&
    assert_eq "a motion after Right: the window's code" "$(colour_at 100)" "$(window_code)"
after_picks=$(window_code)

# Esc, and a right click, change nothing.
pick "Esc" at 200 500 key 0xff1b && assert_eq "Esc: the window's code stays" "$after_picks" "$(window_code)"
pick "a right click" at 200 500 click 0x111
assert_eq "a right click: the window's code stays" "$after_picks" "$(window_code)"
assert_eq "the main window said nothing" "" "$(cat "$TAVRIN_ERR")"
assert_false "the code had changed from the start's ($before)" test "$before" == "$after_picks"
sway_close "$TAVRIN_PID"
wait_exit "$TAVRIN_PID" 10 || fail "the program did not end on close"
stop_tavrin

# --- tavrin --pick --print ----------------------------------------------------------------------
from=$(bus_lines)
# shellcheck disable=SC2034 # read by start_tavrin
TAVRIN_ARGS=(--pick --print)
EXIT_CODE=
pointer_aside
start_tavrin
if wait_until 15 pick_shown; then
    pointer_to 30 400 && pointer_to 23 700 && click 0x110
    wait_exit "$TAVRIN_PID" 10 || fail "--pick --print: the program did not end"
else
    fail "--pick --print: no still picture and loupe (stderr: $(cat "$TAVRIN_ERR"))"
fi
stop_tavrin
assert_eq "--pick --print: status" 0 "$EXIT_CODE"
assert_eq "--pick --print: the code printed" "$(colour_at 23)" "$(cat "$TAVRIN_OUT")"
assert_eq "--pick --print: nothing said" "" "$(cat "$TAVRIN_ERR")"
assert_eq "--pick --print: no PickColor" "" "$(tail -n "+$from" "$SESSION_BUS_LOG" | grep -m 1 'member=PickColor')"
check_files_gone "--pick --print" "$from"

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
from=$(bus_lines)
TAVRIN_ARGS=(--pick --print)
EXIT_CODE=
pointer_aside
start_tavrin
if wait_until 15 pick_shown; then
    if pointer_to 7 250; then
        check_loupe "scale 2: the loupe at 7,250 shows X pixel 7 under the hot spot" 0 "$(colour_at 7)"
        check_loupe "scale 2: the loupe shows X pixel 7 in the cell right of it" 1 "$(colour_at 7)"
        check_loupe "scale 2: the loupe shows X pixel 8 in the cell after" 2 "$(colour_at 8)"
        check_loupe "scale 2: the loupe shows X pixel 8 in the cell after that" 3 "$(colour_at 8)"
        compositor_key 0xff53
        compositor_key 0xff0d
    fi
    wait_exit "$TAVRIN_PID" 10 || fail "scale 2: the program did not end"
else
    fail "scale 2: no still picture and loupe (stderr: $(cat "$TAVRIN_ERR"))"
fi
stop_tavrin
assert_eq "scale 2: status" 0 "$EXIT_CODE"
assert_eq "scale 2: Right from X pixel 7 takes the picture's pixel 15, X pixel 7's" "$(colour_at 7)" "$(cat "$TAVRIN_OUT")"
assert_eq "scale 2: nothing said" "" "$(cat "$TAVRIN_ERR")"
check_files_gone "scale 2" "$from"

finish
