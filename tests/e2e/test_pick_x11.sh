#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Picking a colour from an X11 screen: the root window is tiled with two known colours that meet
# at one-pixel boundaries; the pick is driven with the pointer and the keys and read back from
# --pick --print, at scale 1, at Xft.dpi 192 and at QT_SCALE_FACTOR=2, on one monitor and on two
# side by side (xrandr --setmonitor) with the primary one not at 0,0. The loupe stays on the
# pointer's monitor at its corners, the program's windows stay on top afterwards, and losing the
# grab or failing to take it cancels.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

for tool in xsetroot xrdb xrandr; do
    command -v "$tool" >/dev/null || fatal "$tool is missing (scripts/ensure-packages test installs it)"
done

# Columns 0-7 of every 16 are FG, 8-15 are BG: x = 16k + 7 and 16k + 8 meet at a boundary.
FG='#1A2B3C'
BG='#D4E5F6'
colour_at() { if (($1 % 16 < 8)); then echo "$FG"; else echo "$BG"; fi; }

start_display
build_x_client grab_holder
printf '#define tile_width 16\n#define tile_height 1\nstatic unsigned char tile_bits[] = {\n   0xff, 0x00};\n' \
    >"$E2E_TMP/tile.xbm"
xsetroot -bitmap "$E2E_TMP/tile.xbm" -fg "$FG" -bg "$BG" || fatal "could not tile the root window"

pointer_x() { xdotool getmouselocation --shell | sed -n 's/^X=//p'; }
pointer_y() { xdotool getmouselocation --shell | sed -n 's/^Y=//p'; }
pointer_at() { [ "$(pointer_x)" == "$1" ] && [ "$(pointer_y)" == "$2" ]; }

# loupe_fits <left> <top> <right> <bottom>: the loupe lies wholly in the rectangle (right and
# bottom exclusive) and does not cover the pointer's hot spot.
loupe_fits() {
    local id x y w h px py
    id=$(loupe_window) || return 1
    x=$(wininfo "$id" "Absolute upper-left X")
    y=$(wininfo "$id" "Absolute upper-left Y")
    w=$(wininfo "$id" Width)
    h=$(wininfo "$id" Height)
    px=$(pointer_x)
    py=$(pointer_y)
    LOUPE_AT="${w}x${h}+$x+$y, pointer at $px,$py"
    ((x >= $1 && y >= $2 && x + w <= $3 && y + h <= $4)) || return 1
    ! ((px >= x && px < x + w && py >= y && py < y + h))
}

# start_pick <description> <pointer x> <pointer y> [NAME=value...]: puts the pointer there and
# starts `tavrin --pick --print`; returns once the loupe shows.
start_pick() {
    local what=$1
    xdotool mousemove "$2" "$3"
    wait_until 5 pointer_at "$2" "$3" || fail "$what: the pointer did not move to $2,$3"
    shift 3
    TAVRIN_ARGS=(--pick --print)
    start_tavrin "$@"
    wait_until 15 loupe_shown || fatal "$what: no loupe appeared (stderr: $(cat "$TAVRIN_ERR"))"
    # Keys and clicks before the pick holds the pointer and the keyboard are the pick's too, but
    # do nothing: the steps begin once it holds them.
    wait_until 5 grab_held || fatal "$what: the pick did not take the pointer and the keyboard"
}

# end_pick <description> <expected code, or "" for none> <expected status>
end_pick() {
    wait_exit "$TAVRIN_PID" 10 || { stop_tavrin; fail "$1: the program did not end after the pick"; return; }
    assert_eq "$1: status" "$3" "$EXIT_CODE"
    [ "$EXIT_CODE" == "$3" ] || echo "$1: standard error: $(head -c 300 "$TAVRIN_ERR")"
    if [ -n "$2" ]; then
        assert_eq "$1: the code printed" "$2" "$(cat "$TAVRIN_OUT")"
    else
        assert_eq "$1: nothing printed" "" "$(cat "$TAVRIN_OUT")"
    fi
}

# step <description> <key> <expected x> <expected y>: presses a key in the pick, and passes once
# the pointer has moved to the expected place.
step() {
    key "$2"
    if wait_until 5 pointer_at "$3" "$4"; then pass "$1"; else fail "$1: pointer at $(pointer_x),$(pointer_y)"; fi
}

# picks_at_scale <what> [NAME=value...]: the boundary stepped over with the arrow keys, in device
# pixels, and the loupe at every corner of the screen.
picks_at_scale() {
    local what=$1
    shift
    start_pick "$what, Right over the boundary" 103 40 "$@"
    step "$what: Right moves the pointer one device pixel" Right 104 40
    key Return
    end_pick "$what: Right then Enter takes the pixel past the boundary" "$(colour_at 104)" 0

    start_pick "$what, Left over the boundary" 200 60 "$@"
    step "$what: Left moves the pointer one device pixel" Left 199 60
    key space
    end_pick "$what: Left then Space takes the pixel before the boundary" "$(colour_at 199)" 0

    # Away from the main window, which the picture also shows.
    start_pick "$what, Shift and the arrows" 300 60 "$@"
    step "$what: Shift+Right moves ten device pixels" shift+Right 310 60
    step "$what: Shift+Down moves ten device pixels" shift+Down 310 70
    step "$what: Up moves one device pixel" Up 310 69
    step "$what: Shift+Left moves ten device pixels" shift+Left 300 69
    xdotool click 1
    end_pick "$what: a click takes the pixel under the pointer" "$(colour_at 300)" 0

    start_pick "$what, the loupe at the corners" 500 400 "$@"
    for corner in "0 0" "$((SCREEN_WIDTH - 1)) 0" "0 $((SCREEN_HEIGHT - 1))" \
        "$((SCREEN_WIDTH - 1)) $((SCREEN_HEIGHT - 1))"; do
        read -r cx cy <<<"$corner"
        xdotool mousemove "$cx" "$cy"
        LOUPE_AT=
        if wait_until 5 loupe_fits 0 0 "$SCREEN_WIDTH" "$SCREEN_HEIGHT"; then
            pass "$what: with the pointer at $cx,$cy the loupe is on the screen beside it"
        else
            fail "$what: with the pointer at $cx,$cy the loupe is off the screen or under the pointer ($LOUPE_AT)"
        fi
    done
    key Escape
    end_pick "$what: Esc cancels" "" 1
}

# --- At scale 1, at Xft.dpi 192 and at QT_SCALE_FACTOR=2 -----------------------------------------
picks_at_scale "scale 1"
echo 'Xft.dpi: 192' | xrdb -merge
picks_at_scale "Xft.dpi 192"
xrdb -remove
picks_at_scale "QT_SCALE_FACTOR=2" QT_SCALE_FACTOR=2

# --- Cancelling: a right click, and the grab lost -----------------------------------------------
start_pick "right click" 120 120
xdotool click 3
end_pick "a right click cancels" "" 1
assert_eq "a cancel says nothing" "" "$(cat "$TAVRIN_ERR")"

start_pick "grab lost" 120 120
xdotool windowunmap "$(loupe_window)"
end_pick "losing the grab cancels" "" 1

# --- A pick that cannot grab: openbox's root menu holds the pointer and the keyboard --------------
viewable_top_windows() {
    local id count=0
    for id in $(xwininfo -root -children | sed -nE 's/^ +(0x[0-9a-f]+).*/\1/p'); do
        is_viewable "$id" && count=$((count + 1))
    done
    echo "$count"
}
before=$(viewable_top_windows)
xdotool mousemove 900 700 click 3
menu_open() { [ "$(viewable_top_windows)" -gt "$before" ]; }
menu_closed() { ! menu_open; }
if wait_until 5 menu_open; then
    pick_refused "a pick that cannot grab" "the program did not end"
    key Escape
    wait_until 5 menu_closed || fail "openbox's menu stayed open"
else
    fail "openbox's root menu did not open"
fi

# Held for a moment only (the menu closes once the program's window is up): the pick tries again.
viewable_top_ids() {
    local id
    for id in $(xwininfo -root -children | sed -nE 's/^ +(0x[0-9a-f]+).*/\1/p'); do
        is_viewable "$id" && echo "$id"
    done
}
without_menu=$(viewable_top_ids)
xdotool mousemove 900 700 click 3
if wait_until 5 menu_open; then
    # The menu's windows, told apart from the program's that come next.
    menu_windows=$(grep -vxF -f <(echo "$without_menu") <(viewable_top_ids))
    menu_gone() {
        local id
        for id in $menu_windows; do is_viewable "$id" && return 1; done
        return 0
    }
    TAVRIN_ARGS=(--pick --print)
    start_tavrin
    wait_window Tavrin 10 >/dev/null || fail "a grab held for a moment: the main window did not appear"
    # The pick shows its loupe, then tries for a second to take what openbox's menu holds: the
    # menu closes (Esc, which the menu holds too) once the loupe is up.
    if wait_until 10 loupe_shown; then
        key Escape
        wait_until 5 menu_gone || fail "a grab held for a moment: openbox's menu stayed open"
        wait_until 5 grab_held || fail "a grab held for a moment: the pick did not take the grab once it was let go"
        pass "a grab held for a moment: the pick starts once it is let go"
        xdotool mousemove 41 50
        wait_until 5 pointer_at 41 50
        key Return
        end_pick "a grab held for a moment: the pick" "$(colour_at 41)" 0
    else
        stop_tavrin
        fail "a grab held for a moment: no pick (stderr: $(cat "$TAVRIN_ERR"))"
    fi
else
    fail "openbox's root menu did not open again"
fi

# --- --pick without --print: the window takes the colour and stays on top -------------------------
xmessage -geometry +0+0 "another program" &
E2E_PIDS+=("$!")
OTHER=
other_shown() { OTHER=$(xdotool search --all --onlyvisible --class Xmessage 2>/dev/null | head -n 1) && [ -n "$OTHER" ]; }
wait_until 10 other_shown || fail "the other program's window did not appear"
xdotool mousemove 700 20
TAVRIN_ARGS=(--pick)
start_tavrin
MAIN_WIN=$(wait_window Tavrin 10) || fatal "the main window did not appear"
wait_until 15 loupe_shown || fatal "--pick: no loupe appeared"
wait_until 5 grab_held || fatal "--pick: the pick did not take the pointer and the keyboard"
xdotool click 1
wait_until 5 loupe_gone || fail "--pick: the loupe stayed after the click"
activate "$OTHER"
activate "$MAIN_WIN"
copy_barrier || fail "--pick: Alt+C copied nothing"
wait_clipboard "--pick: the picked colour is the window's" "$(fragment "$(colour_at 700)")"
activate "$OTHER"
above_other() {
    local stacking
    stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed -E 's/.*# //; s/, /\n/g')
    local main_at other_at
    main_at=$(grep -n -x "$(printf '0x%x' "$MAIN_WIN")" <<<"$stacking" | cut -d: -f1)
    other_at=$(grep -n -x "$(printf '0x%x' "$OTHER")" <<<"$stacking" | cut -d: -f1)
    [ -n "$main_at" ] && [ -n "$other_at" ] && [ "$main_at" -gt "$other_at" ]
}
if wait_until 5 above_other; then
    pass "after a pick the main window stays above another program's active window"
else
    fail "after a pick the main window is beneath another program's window"
fi
assert_true "after a pick the main window keeps its state above" has_atom "$MAIN_WIN" _NET_WM_STATE _NET_WM_STATE_ABOVE
stop_tavrin

# --- Through a screen reader: the swatch's menu, its item pressed, the new colour heard ------------
PYTHON=/usr/bin/python3 # the system's, which has python3-pyatspi
command -v "$PYTHON" >/dev/null || fatal "$PYTHON is missing (scripts/ensure-packages test installs it)"
# The private bus goes with the display; the address the script was started with comes back then.
outer_bus=${DBUS_SESSION_BUS_ADDRESS-}
start_accessibility_bus
xdotool mousemove 40 700
TAVRIN_ARGS=()
start_main QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The focus starts on Close; Right moves it to the swatch frame.
key Right
driver_out="$E2E_TMP/pick-driver.out"
: >"$driver_out"
timeout 60 "$PYTHON" "$(dirname "$0")/pick_accessibility_driver.py" \
    "$(colour_at 40)" >"$driver_out" 2>"$E2E_TMP/pick-driver.err" &
DRIVER_PID=$!
E2E_PIDS+=("$DRIVER_PID")
wait_until 10 grep -qx listening "$driver_out" || fail "the accessibility driver did not start: $(cat "$E2E_TMP/pick-driver.err")"
key shift+F10
if wait_until 15 grep -qx pressed "$driver_out" && wait_until 10 loupe_shown && wait_until 5 grab_held; then
    key Return
fi
wait_exit "$DRIVER_PID" 20 || fail "the accessibility driver did not end"
while IFS= read -r line; do
    case $line in
    ok:*) pass "screen reader: ${line#ok: }" ;;
    FAIL:*) fail "screen reader: ${line#FAIL: }" ;;
    esac
done <"$driver_out"
[ "$EXIT_CODE" == 0 ] || grep -q '^FAIL:' "$driver_out" ||
    fail "the accessibility driver ended with status $EXIT_CODE: $(cat "$E2E_TMP/pick-driver.err")"
stop_tavrin
if [ -n "$outer_bus" ]; then
    export DBUS_SESSION_BUS_ADDRESS=$outer_bus
else
    unset DBUS_SESSION_BUS_ADDRESS
fi

# --- Two monitors side by side, the primary one on the right --------------------------------------
# One X screen 2048 pixels wide, split with xrandr --setmonitor: "left" at 0,0 and the primary
# "right" at 1024,0. The tiles meet at the monitors' boundary too (1023 is BG, 1024 FG).
stop_display
SCREEN_WIDTH=2048
start_display
xsetroot -bitmap "$E2E_TMP/tile.xbm" -fg "$FG" -bg "$BG" || fatal "could not tile the root window"
xrandr --setmonitor right 1024/271x768/203+1024+0 none >/dev/null &&
    xrandr --setmonitor left 1024/271x768/203+0+0 screen >/dev/null || fatal "xrandr could not set the monitors"
monitors=$(xrandr --listmonitors)
assert_true "two monitors, the primary one at 1024,0" grep -qE '^ 0: \*?right 1024/271x768/203\+1024\+0' <<<"$monitors"
assert_eq "no monitor besides the two" 2 "$(grep -c '^ [0-9]:' <<<"$monitors")"

# on_monitors <what> [NAME=value...]
on_monitors() {
    local what=$1
    shift
    start_pick "$what, over the monitors' boundary" 1023 100 "$@"
    step "$what: Right moves from the left monitor to the right one" Right 1024 100
    key Return
    end_pick "$what: Right then Enter takes the right monitor's first pixel" "$(colour_at 1024)" 0

    start_pick "$what, back over it" 1024 100 "$@"
    step "$what: Left moves back to the left monitor" Left 1023 100
    key Return
    end_pick "$what: Left then Enter takes the left monitor's last pixel" "$(colour_at 1023)" 0

    start_pick "$what, on the primary monitor" 1500 40 "$@"
    step "$what: Right on the primary monitor" Right 1501 40
    xdotool click 1
    end_pick "$what: a click on the primary monitor" "$(colour_at 1501)" 0

    start_pick "$what, the loupe on each monitor" 100 100 "$@"
    for place in "1023 100 0 1024" "1024 100 1024 2048" "1023 767 0 1024" "1024 767 1024 2048" \
        "0 0 0 1024" "2047 767 1024 2048"; do
        read -r cx cy left right <<<"$place"
        xdotool mousemove "$cx" "$cy"
        LOUPE_AT=
        if wait_until 5 loupe_fits "$left" 0 "$right" "$SCREEN_HEIGHT"; then
            pass "$what: with the pointer at $cx,$cy the loupe is on the pointer's monitor beside it"
        else
            fail "$what: with the pointer at $cx,$cy the loupe is not on its monitor beside it ($LOUPE_AT)"
        fi
    done
    key Escape
    end_pick "$what: Esc cancels" "" 1
}
on_monitors "two monitors"
echo 'Xft.dpi: 192' | xrdb -merge
on_monitors "two monitors, Xft.dpi 192"
xrdb -remove
on_monitors "two monitors, QT_SCALE_FACTOR=2" QT_SCALE_FACTOR=2

finish
