#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Picking a colour from X11 screens of other depths than 24: at depth 30 (10 bits a channel) and at
# depth 16 (5, 6 and 5 bits) the code printed is the nearest 8-bit value of what the server stores
# for the pixel, read back from outside the program (root_pixel.c); at depth 8 (PseudoColor) the
# pick says in one line that it cannot read the screen, shows no loupe and ends with status 1. A
# pixel of another program's window is that window's, not the root window's beneath it.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

command -v xsetroot >/dev/null || fatal "xsetroot is missing (scripts/ensure-packages test installs it)"
READER=$E2E_TMP/root_pixel
# shellcheck disable=SC2046 # the flags are words
if ! cc -o "$READER" "$(dirname "$0")/root_pixel.c" $(pkg-config --cflags --libs xcb) 2>"$E2E_TMP/reader.log"; then
    fatal "the pixel reader did not build: $(cat "$E2E_TMP/reader.log")"
fi

# The pixel picked, away from the main window (in the middle of the screen) and the loupe's place
# beside the pointer.
PX=800
PY=600

# rounded <stored value> <mask>: the channel under the mask as 0 to 255, round(v × 255 / max).
rounded() {
    local value=$1 mask=$2 shift=0
    while (((mask >> shift) & 1 == 0)); do shift=$((shift + 1)); done
    local maximum=$((mask >> shift)) v=$(((value & mask) >> shift))
    echo $(((2 * v * 255 + maximum) / (2 * maximum)))
}

# read_stored: what the server stores for the pixel at PX,PY: EXPECTED, the code of its nearest
# 8-bit colour, and STORED, its value and channels.
read_stored() {
    local depth class pixel red green blue
    read -r depth class pixel red green blue < <("$READER" "$PX" "$PY") && [ "$class" == 4 ] || return 1
    STORED="depth $depth pixel $pixel: $(((pixel & red) / (red & -red)))/$(((pixel & green) / (green & -green)))/$(((pixel & blue) / (blue & -blue)))"
    EXPECTED=$(printf '#%02X%02X%02X' "$(rounded "$pixel" "$red")" "$(rounded "$pixel" "$green")" "$(rounded "$pixel" "$blue")")
}

# The loupe: the program's viewable override-redirect window larger than a menu's shadow.
loupe_shown() {
    local id info
    for id in $(xdotool search --all --pid "$TAVRIN_PID" 2>/dev/null); do
        info=$(xwininfo -id "$id" 2>/dev/null) || continue
        grep -q 'Map State: IsViewable' <<<"$info" && grep -q 'Override Redirect State: yes' <<<"$info" &&
            [ "$(sed -nE 's/^ *Width: *//p' <<<"$info")" -gt 50 ] && return 0
    done
    return 1
}
pointer_at() { xdotool getmouselocation --shell | tr '\n' ' ' | grep -q "X=$1 Y=$2 "; }

# pick_here <what>: picks the pixel at PX,PY with Return and compares the code printed with the
# one the server's pixel there rounds to.
pick_here() {
    local what="depth $SCREEN_DEPTH, $1"
    read_stored || { fail "$what: the pixel could not be read back"; return; }
    xdotool mousemove "$PX" "$PY"
    wait_until 5 pointer_at "$PX" "$PY" || fail "$what: the pointer did not move"
    TAVRIN_ARGS=(--pick --print)
    start_tavrin
    if ! wait_until 15 loupe_shown; then
        stop_tavrin
        fail "$what: no loupe appeared (stderr: $(head -c 300 "$TAVRIN_ERR"))"
        return
    fi
    key Return
    wait_exit "$TAVRIN_PID" 10 || { stop_tavrin; fail "$what: the program did not end after the pick"; return; }
    assert_eq "$what: status" 0 "$EXIT_CODE"
    assert_eq "$what ($STORED): the code printed" "$EXPECTED" "$(cat "$TAVRIN_OUT")"
}

# pick_colour <colour>: the root window set to the colour, its pixel at PX,PY picked.
pick_colour() {
    xsetroot -solid "$1" || { fail "depth $SCREEN_DEPTH: xsetroot $1 failed"; return; }
    pick_here "the root window $1"
}

# pick_window: a pixel of another program's window, which lies over the root window: its own.
pick_window() {
    local root_code window x y w h
    xsetroot -solid '#FEFEFE'
    read_stored && root_code=$EXPECTED
    xmessage -geometry +680+560 -bg '#123456' -fg '#123456' "another program's window" &
    E2E_PIDS+=("$!")
    other_shown() { window=$(xdotool search --all --onlyvisible --class Xmessage 2>/dev/null | head -n 1) && [ -n "$window" ]; }
    wait_until 10 other_shown || { fail "depth $SCREEN_DEPTH: the other program's window did not appear"; return; }
    x=$(wininfo "$window" "Absolute upper-left X")
    y=$(wininfo "$window" "Absolute upper-left Y")
    w=$(wininfo "$window" Width)
    h=$(wininfo "$window" Height)
    local saved_x=$PX saved_y=$PY
    PX=$((x + w / 2))
    PY=$((y + h / 4))
    read_stored
    if [ "$EXPECTED" == "$root_code" ]; then
        fail "depth $SCREEN_DEPTH: the other program's window shows the root's colour at $PX,$PY"
    else
        pick_here "another program's window"
    fi
    PX=$saved_x
    PY=$saved_y
}

# --- Depth 30 and depth 16 ----------------------------------------------------------------------
# Each colour as xsetroot sets it; the server keeps the top bits of its 16-bit channels.
for row in "30:#7F7F7F #123456 #FEFEFE #FFFFFF #010203" "16:#123456 #7F7F7F #FFFFFF" "15:#123456"; do
    SCREEN_DEPTH=${row%%:*}
    start_display
    for colour in ${row#*:}; do
        pick_colour "$colour"
    done
    [ "$SCREEN_DEPTH" != 30 ] || pick_window
    stop_display
done

# --- Depth 8: a screen whose pixels name entries of a colour map --------------------------------
SCREEN_DEPTH=8
start_display
xdotool mousemove "$PX" "$PY"
for row in "English:en_US.UTF-8:Cannot pick from the screen: its colour depth is not supported" \
    "Finnish:fi_FI.UTF-8:Väriä ei voi poimia näytöltä: sen värisyvyyttä ei tueta"; do
    IFS=: read -r language locale reason <<<"$row"
    TAVRIN_ARGS=(--pick --print)
    start_tavrin LANG="$locale" LC_ALL="$locale"
    shown=no
    watch_loupe() {
        loupe_shown && shown=yes
        not_running "$TAVRIN_PID"
    }
    wait_until 15 watch_loupe
    wait_exit "$TAVRIN_PID" 15 || { stop_tavrin; fail "depth 8, $language: the program did not end"; continue; }
    assert_eq "depth 8, $language: status" 1 "$EXIT_CODE"
    assert_eq "depth 8, $language: nothing printed" "" "$(cat "$TAVRIN_OUT")"
    assert_eq "depth 8, $language: no loupe" no "$shown"
    # Qt's own warnings, which any Qt widget prints on a screen of this depth, aside.
    assert_eq "depth 8, $language: the reason on standard error, once" "tavrin: $reason" \
        "$(grep '^tavrin:' "$TAVRIN_ERR")"
done
stop_display

# --- A server without the memory for the picture -------------------------------------------------
# Its address space held to what it has now and half a picture more: the pick ends at once, says
# in one line that the screen cannot be read, and the server has no error to report.
SCREEN_DEPTH=24
SCREEN_WIDTH=3840
SCREEN_HEIGHT=2160
start_display
xvfb_pid=${E2E_PIDS[$E2E_DISPLAY_FIRST]}
size_kib=$(awk '/^VmSize:/ { print $2 }' "/proc/$xvfb_pid/status")
if prlimit --pid "$xvfb_pid" --as=$(((size_kib + SCREEN_WIDTH * SCREEN_HEIGHT * 2 / 1024) * 1024)); then
    xdotool mousemove "$PX" "$PY"
    TAVRIN_ARGS=(--pick --print)
    start_tavrin
    shown=no
    wait_until 15 watch_loupe
    if wait_exit "$TAVRIN_PID" 15; then
        assert_eq "no memory for the picture: status" 1 "$EXIT_CODE"
        assert_eq "no memory for the picture: nothing printed" "" "$(cat "$TAVRIN_OUT")"
        assert_eq "no memory for the picture: no loupe" no "$shown"
        assert_eq "no memory for the picture: the reason on standard error, and nothing else of the program's or Qt's X connection" \
            "tavrin: Cannot pick from the screen: the screen cannot be read" \
            "$(cat "$TAVRIN_ERR")"
    else
        stop_tavrin
        fail "no memory for the picture: the program did not end"
    fi
else
    fail "prlimit could not hold the X server's memory"
fi
stop_display

finish
