#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The sample of an X11 pick: the root window is tiled with a pattern of two known colours that
# repeats every 8 pixels across and 4 down (no sample's size is a whole number of repeats); picks of 3 by 3 and 9 by 9 pixels, in the middle and
# at a corner of the screen, print the mean this script computes from the pattern. The keys (+, -,
# the keypad's, =) and the wheel change the size during a pick, --sample gives it at the start,
# and the size holds for the later picks of the run. The wheel counts also when the toolkit reads
# the pointer without XInput 2 (QT_XCB_NO_XI2), its grab the core protocol's.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

command -v xsetroot >/dev/null || fatal "xsetroot is missing (scripts/ensure-packages test installs it)"

# Row y of the screen is TILE[y % 4], its pixel x the character x % 8: 1 for FG, 0 for BG.
TILE=(11010010 01101000 10011101 00100110)
FG=(0x10 0xF0 0xA1)
BG=(0xE0 0x23 0x0A)

# sample_mean <x> <y> <size>: the code of the mean of the square of that size centred on x,y, over
# its pixels on the screen, each channel rounded to the nearest value (a half up).
sample_mean() {
    local cx=$1 cy=$2 half=$(($3 / 2)) x y n=0 red=0 green=0 blue=0 row
    local -a colour
    for ((y = cy - half; y <= cy + half; ++y)); do
        ((y >= 0 && y < SCREEN_HEIGHT)) || continue
        row=${TILE[y % 4]}
        for ((x = cx - half; x <= cx + half; ++x)); do
            ((x >= 0 && x < SCREEN_WIDTH)) || continue
            if [ "${row:x%8:1}" == 1 ]; then colour=("${FG[@]}"); else colour=("${BG[@]}"); fi
            red=$((red + colour[0])) green=$((green + colour[1])) blue=$((blue + colour[2])) n=$((n + 1))
        done
    done
    printf '#%02X%02X%02X' $(((red + n / 2) / n)) $(((green + n / 2) / n)) $(((blue + n / 2) / n))
}

start_display
{
    printf '#define tile_width 8\n#define tile_height 4\nstatic unsigned char tile_bits[] = {\n'
    for row in "${TILE[@]}"; do
        bits=0
        for ((x = 0; x < 8; ++x)); do [ "${row:x:1}" == 1 ] && bits=$((bits | 1 << x)); done
        printf '   0x%02x,\n' "$bits"
    done
    printf '};\n'
} >"$E2E_TMP/tile.xbm"
xsetroot -bitmap "$E2E_TMP/tile.xbm" -fg "$(printf '#%02X%02X%02X' "${FG[@]}")" \
    -bg "$(printf '#%02X%02X%02X' "${BG[@]}")" || fatal "could not tile the root window"

# The loupe: the program's viewable override-redirect window larger than a menu's shadow.
loupe_window() {
    local id
    for id in $(xdotool search --all --pid "$TAVRIN_PID" 2>/dev/null); do
        local info
        info=$(xwininfo -id "$id" 2>/dev/null) || continue
        grep -q 'Map State: IsViewable' <<<"$info" && grep -q 'Override Redirect State: yes' <<<"$info" &&
            [ "$(sed -nE 's/^ *Width: *//p' <<<"$info")" -gt 50 ] && echo "$id" && return 0
    done
    return 1
}
loupe_shown() { loupe_window >/dev/null; }
loupe_gone() { ! loupe_shown; }
pointer_at() {
    local location
    location=$(xdotool getmouselocation --shell)
    grep -qx "X=$1" <<<"$location" && grep -qx "Y=$2" <<<"$location"
}
move_pointer() { # <description> <x> <y>
    xdotool mousemove "$2" "$3"
    wait_until 5 pointer_at "$2" "$3" || fail "$1: the pointer did not move to $2,$3"
}

# pick <description> <x> <y> <expected size> <tavrin options...> -- <xdotool commands...>: a
# `tavrin --pick --print` with the options, the pointer at x,y; the commands, then Return; the
# code printed is the mean of the expected size there. The program's environment gets PICK_ENV.
PICK_ENV=()
pick() {
    local what=$1 x=$2 y=$3 size=$4
    shift 4
    TAVRIN_ARGS=(--pick --print)
    while [ $# -gt 0 ] && [ "$1" != -- ]; do TAVRIN_ARGS+=("$1") && shift; done
    shift
    move_pointer "$what" "$x" "$y"
    start_tavrin "${PICK_ENV[@]}"
    wait_until 15 loupe_shown || fatal "$what: no loupe appeared (stderr: $(cat "$TAVRIN_ERR"))"
    [ $# -eq 0 ] || xdotool "$@"
    key Return
    wait_exit "$TAVRIN_PID" 10 || { stop_tavrin; fail "$what: the program did not end after the pick"; return; }
    assert_eq "$what: status" 0 "$EXIT_CODE"
    assert_eq "$what: the code printed is the mean of ${size}x$size at $x,$y" "$(sample_mean "$x" "$y" "$size")" \
        "$(cat "$TAVRIN_OUT")"
}

# Clear of the main window, which the picture also shows: openbox centres it on the screen.
MID_X=150
MID_Y=600
RIGHT=$((SCREEN_WIDTH - 1))
BOTTOM=$((SCREEN_HEIGHT - 1))

# --- The sizes from --sample, in the middle and at a corner, where the square is clipped ----------
pick "no --sample: one pixel" "$MID_X" "$MID_Y" 1 --
pick "--sample 3" "$MID_X" "$MID_Y" 3 --sample 3 --
pick "--sample 3, one pixel over" $((MID_X + 1)) "$MID_Y" 3 --sample 3 --
pick "--sample 9" "$MID_X" "$MID_Y" 9 --sample 9 --
pick "--sample 9 at the top left corner: 5x5" 0 0 9 --sample 9 --
pick "--sample=9 at the bottom right corner: 5x5" "$RIGHT" "$BOTTOM" 9 --sample=9 --
pick "--sample 3 at the bottom right corner: 2x2" "$RIGHT" "$BOTTOM" 3 --sample 3 --
pick "--sample 9 at the right edge: 5x9" "$RIGHT" 400 9 --sample 9 --

# --- The keys and the wheel during a pick ----------------------------------------------------------
# Each sequence ends on a size that any one of its keys left unread would miss.
pick "+ twice: 5" "$MID_X" "$MID_Y" 5 -- key plus plus
pick "the keypad's + twice, + once, the keypad's - once: 5" "$MID_X" "$MID_Y" 5 -- \
    key KP_Add KP_Add plus KP_Subtract
pick "- from --sample 9, twice: 5" "$MID_X" "$MID_Y" 5 --sample 9 -- key minus minus
pick "= as + without Shift: 3" "$MID_X" "$MID_Y" 3 -- key equal
pick "+ past 9 stays at 9" "$MID_X" "$MID_Y" 9 --sample 7 -- key plus plus plus
pick "- past 1 stays at 1" "$MID_X" "$MID_Y" 1 --sample 3 -- key minus minus
pick "the wheel up five notches, down two: 5" "$MID_X" "$MID_Y" 5 -- click --repeat 5 4 click --repeat 2 5
pick "the wheel up once, then = once: 5" "$MID_X" "$MID_Y" 5 -- click 4 key equal
PICK_ENV=(QT_XCB_NO_XI2=1)
pick "without XInput 2: the wheel up five notches, down two: 5" "$MID_X" "$MID_Y" 5 -- \
    click --repeat 5 4 click --repeat 2 5
PICK_ENV=()

# --- The size holds for the rest of the run: picks from the window ---------------------------------
TAVRIN_ARGS=(--sample 3)
start_main
# window_pick <description> <x> <y> <expected size> [xdotool commands...]: Ctrl+P in the window, the
# pointer at x,y, the commands, then Return; the window takes the mean of the expected size.
window_pick() {
    local what=$1 x=$2 y=$3 size=$4
    shift 4
    local wx wy ww wh
    read -r wx wy ww wh < <(frame_geometry "$MAIN_WIN")
    ((x + 4 < wx || x - 4 >= wx + ww || y + 4 < wy || y - 4 >= wy + wh)) ||
        fatal "$what: $x,$y is under the main window ($ww x $wh at $wx,$wy)"
    activate "$MAIN_WIN"
    move_pointer "$what" "$x" "$y"
    key ctrl+p
    wait_until 10 loupe_shown || { fail "$what: no loupe appeared"; return; }
    [ $# -eq 0 ] || xdotool "$@"
    key Return
    wait_until 10 loupe_gone || fail "$what: the loupe stayed"
    activate "$MAIN_WIN"
    set_clipboard_text "before"
    key alt+c
    wait_clipboard "$what: the window takes the mean of ${size}x$size at $x,$y" "$(fragment "$(sample_mean "$x" "$y" "$size")")"
}
window_pick "the first pick from the window: --sample's 3" "$MID_X" "$MID_Y" 3
window_pick "the second, made larger: 7" 100 700 7 key plus plus
window_pick "the third keeps 7" 140 610 7
window_pick "the fourth, made smaller with the wheel: 5" "$RIGHT" "$BOTTOM" 5 click 5
window_pick "the fifth keeps 5" 102 701 5
stop_tavrin

finish
