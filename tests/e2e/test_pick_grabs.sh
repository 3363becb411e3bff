#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A pick on an X11 screen while another program holds the keyboard or the pointer (grab_holder.c),
# and keys pressed a moment after the pick was asked for (key_sender.c): no key and no click
# reaches the window before the pick holds them, Esc ends the pick and only the pick, a pointer
# held for good ends the pick with its reason, the loupe unmapped or the grab broken cancels, and
# the pick's cursor is a cross wherever the pointer goes.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

for tool in xsetroot setxkbmap; do
    command -v "$tool" >/dev/null || fatal "$tool is missing (scripts/ensure-packages test installs it)"
done

# Keysyms.
CONTROL=0xffe3
P=0x70
ESCAPE=0xff1b
RETURN=0xff0d
SPACE=0x20

FG='#1A2B3C'
BG='#D4E5F6'
colour_at() { if (($1 % 16 < 8)); then echo "$FG"; else echo "$BG"; fi; }

start_display
build_x_client grab_holder
build_x_client key_sender
printf '#define tile_width 16\n#define tile_height 1\nstatic unsigned char tile_bits[] = {\n   0xff, 0x00};\n' \
    >"$E2E_TMP/tile.xbm"
xsetroot -bitmap "$E2E_TMP/tile.xbm" -fg "$FG" -bg "$BG" || fatal "could not tile the root window"

pointer_at() {
    local at
    at=$(xdotool getmouselocation --shell)
    [ "$(sed -n 's/^X=//p' <<<"$at")" == "$1" ] && [ "$(sed -n 's/^Y=//p' <<<"$at")" == "$2" ]
}
move_pointer() {
    xdotool mousemove "$1" "$2"
    wait_until 5 pointer_at "$1" "$2" || fail "the pointer did not move to $1,$2"
}

# hold <keyboard|pointer> <ms|forever> [key <keysym> | click <button>]: another program takes the
# grab; returns once it holds it. HOLDER_PID and HOLDER_OUT tell of it.
HOLDS=0
hold() {
    HOLDS=$((HOLDS + 1))
    HOLDER_OUT=$E2E_TMP/holder-$HOLDS.out
    : >"$HOLDER_OUT"
    "$GRAB_HOLDER" "$@" >"$HOLDER_OUT" 2>&1 &
    HOLDER_PID=$!
    E2E_PIDS+=("$HOLDER_PID")
    wait_until 5 grep -qx held "$HOLDER_OUT" || fatal "the other program did not get the grab: $(cat "$HOLDER_OUT")"
}
end_hold() {
    kill "$HOLDER_PID" 2>/dev/null
    wait "$HOLDER_PID" 2>/dev/null
}

# The Close button's middle, on the main window that has just come up.
close_button_middle() {
    local x y
    x=$(wininfo "$MAIN_WIN" "Absolute upper-left X")
    y=$(wininfo "$MAIN_WIN" "Absolute upper-left Y")
    echo "$((x + 92 + 32)) $((y + 139 + 12))"
}

# A cross: its hot spot in its middle.
centred_hot_spot() {
    local w h x y
    read -r w h x y _ <<<"$1"
    ((2 * x + 2 >= w && 2 * x - 2 <= w && 2 * y + 2 >= h && 2 * y - 2 <= h))
}

picked_or_ended() { grab_held || ! is_running "$TAVRIN_PID"; }

# --- A key or a click the moment another program lets the grab go, Close focused ---------------
# The other program holds the keyboard from before the window shows until 400 ms after the loupe
# showed, and presses the key or clicks Close as it lets go. The window shows with the focus on Close; the pick waits for the grab meanwhile. The key or
# click is the pick's: it takes the pixel under the pointer, or does nothing and the pick goes on,
# and a Return then takes the pixel. It never presses Close.
for row in "Return:key $RETURN" "Space:key $SPACE" "a click on Close:click 1"; do
    IFS=: read -r what send <<<"$row"
    move_pointer 300 500
    # shellcheck disable=SC2086 # the key or the click is two words
    hold keyboard 400 $send
    TAVRIN_ARGS=(--pick --print)
    start_tavrin
    MAIN_WIN=$(wait_window Tavrin 10) || fatal "$what: the main window did not appear (stderr: $(cat "$TAVRIN_ERR"))"
    assert_eq "$what: the main window is active, Close focused" "$((MAIN_WIN))" "$(($(active_window)))"
    if [ "$send" == "click 1" ]; then
        # shellcheck disable=SC2046 # two numbers
        xdotool mousemove $(close_button_middle)
    fi
    wait_until 10 loupe_shown || fail "$what: no loupe while the other program holds the keyboard"
    wait_until 10 grep -qx sent "$HOLDER_OUT" || fail "$what: the other program did not let go: $(cat "$HOLDER_OUT")"
    wait "$HOLDER_PID" 2>/dev/null
    if wait_until 5 picked_or_ended && is_running "$TAVRIN_PID"; then
        [ "$send" == "click 1" ] && move_pointer 300 500
        key Return
        end_pick_expected=$(colour_at 300)
    else
        # The key or the click came once the pick held the grab: it took the pixel under the
        # pointer (on Close for the click, which is not a tile's colour).
        end_pick_expected=$(colour_at 300)
        [ "$send" == "click 1" ] && end_pick_expected=any
    fi
    if wait_exit "$TAVRIN_PID" 10; then
        assert_eq "$what during another program's grab: status" 0 "$EXIT_CODE"
        printed=$(cat "$TAVRIN_OUT")
        if [ "$end_pick_expected" == any ]; then
            assert_true "$what during another program's grab: a colour is printed" grep -qxE '#[0-9A-F]{6}' <<<"$printed"
        else
            assert_eq "$what during another program's grab: the pick takes the pixel, Close is not pressed" \
                "$end_pick_expected" "$printed"
        fi
        [ "$EXIT_CODE" == 0 ] || echo "$what: standard error: $(head -c 300 "$TAVRIN_ERR")"
    else
        stop_tavrin
        fail "$what during another program's grab: the program did not end after the pick"
    fi
done

# Esc as the other program lets the keyboard go ends the pick, not the program.
move_pointer 300 500
hold keyboard 400 key "$ESCAPE"
TAVRIN_ARGS=(--pick)
start_tavrin
MAIN_WIN=$(wait_window Tavrin 10) || fatal "Esc: the main window did not appear (stderr: $(cat "$TAVRIN_ERR"))"
wait_until 10 loupe_shown || fail "Esc: no loupe while the other program holds the keyboard"
wait_until 10 grep -qx sent "$HOLDER_OUT" || fail "Esc: the other program did not let go: $(cat "$HOLDER_OUT")"
wait "$HOLDER_PID" 2>/dev/null
if wait_until 5 loupe_gone; then
    pass "Esc during another program's grab ends the pick"
else
    fail "Esc during another program's grab: the pick goes on"
fi
if is_running "$TAVRIN_PID"; then
    pass "Esc during another program's grab: the program goes on"
    activate "$MAIN_WIN"
    copy_barrier || fail "Esc during another program's grab: Alt+C copied nothing"
    wait_clipboard "Esc during another program's grab: the colour is unchanged" "$(fragment '#808080')"
else
    fail "Esc during another program's grab ended the program"
fi
stop_tavrin

# --- The pointer held for good: the pick ends and says why, in the window's language ------------
move_pointer 300 500
hold pointer forever
pick_refused "the pointer held for good" "the pick went on without the pointer"
end_hold

# --- The loupe unmapped while the pick waits for the keyboard: cancelled, without a word -------
hold keyboard forever
TAVRIN_ARGS=(--pick --print)
start_tavrin
if wait_until 10 loupe_shown; then
    xdotool windowunmap "$(loupe_window)"
    if wait_exit "$TAVRIN_PID" 10; then
        assert_eq "the loupe unmapped while the pick waits: status" 1 "$EXIT_CODE"
        assert_eq "the loupe unmapped while the pick waits: a cancel says nothing" "" "$(cat "$TAVRIN_ERR")"
    else
        stop_tavrin
        fail "the loupe unmapped while the pick waits: the program did not end"
    fi
else
    stop_tavrin
    fail "the loupe unmapped while the pick waits: no loupe (stderr: $(cat "$TAVRIN_ERR"))"
fi
end_hold

# --- The grab broken while the loupe stays (the X server's XF86Ungrab, Ctrl+Alt+KP_Divide) -------
setxkbmap -option grab:break_actions || fatal "setxkbmap could not add the grab-breaking keys"
TAVRIN_ARGS=(--pick --print)
start_tavrin
if wait_until 10 loupe_shown && wait_until 5 grab_held; then
    loupe=$(loupe_window)
    key ctrl+alt+KP_Divide
    if wait_exit "$TAVRIN_PID" 10; then
        assert_eq "the grab broken: the pick is cancelled" 1 "$EXIT_CODE"
        assert_eq "the grab broken: a cancel says nothing" "" "$(cat "$TAVRIN_ERR")"
    else
        assert_true "the grab broken: the loupe was left mapped" is_viewable "$loupe"
        stop_tavrin
        fail "the grab broken: the pick went on without the grab"
    fi
else
    stop_tavrin
    fail "the grab broken: no pick (stderr: $(cat "$TAVRIN_ERR"))"
fi
setxkbmap -option

# --- Esc 0, 1, 5 and 20 ms after Ctrl+P, 100 times each, on one running program -----------------
move_pointer 300 500
TAVRIN_ARGS=()
start_main
copy_barrier || fail "Esc after Ctrl+P: Alt+C copied nothing"
before=$(clipboard_text)
for delay in 0 1 5 20; do
    # The next Ctrl+P 20 ms after each Esc: a hand that keeps trying.
    "$KEY_SENDER" 100 "down:$CONTROL" "tap:$P" "up:$CONTROL" "sleep:$delay" "tap:$ESCAPE" sleep:20 ||
        fail "the keys could not be sent"
    if ! is_running "$TAVRIN_PID"; then
        wait_exit "$TAVRIN_PID" 5
        fatal "Esc $delay ms after Ctrl+P ended the program (status $EXIT_CODE, standard error: $(head -c 300 "$TAVRIN_ERR"))"
    elif ! wait_until 5 loupe_gone; then
        fatal "Esc $delay ms after Ctrl+P left a pick: the loupe is still shown"
    fi
    pass "Esc $delay ms after Ctrl+P, 100 times: the program goes on, no pick left"
done
activate "$MAIN_WIN"
copy_barrier || fail "Esc after Ctrl+P: Alt+C copied nothing afterwards"
wait_clipboard "Esc after Ctrl+P: the colour is unchanged" "$before"
# And a pick still takes a colour afterwards. While it holds the pointer its cursor is a cross
# wherever the pointer goes, over the program's window too.
plain_cursor=$(cursor_now)
key ctrl+p
if wait_until 10 loupe_shown && wait_until 5 grab_held; then
    wait_until 5 cursor_is_not "$plain_cursor"
    pick_cursor=$(cursor_now)
    assert_true "the pick's cursor is a cross ($pick_cursor)" centred_hot_spot "$pick_cursor"
    # shellcheck disable=SC2046 # two numbers
    xdotool mousemove $(close_button_middle)
    # shellcheck disable=SC2046 # two numbers
    wait_until 5 pointer_at $(close_button_middle)
    assert_eq "the pick's cursor over the program's window" "$pick_cursor" "$(cursor_now)"
    move_pointer 300 500
    key Return
    wait_until 5 loupe_gone || fail "after the Esc presses: the pick did not end on Return"
    copy_barrier || fail "after the Esc presses: Alt+C copied nothing"
    wait_clipboard "after the Esc presses a pick takes its colour" "$(fragment "$(colour_at 300)")"
else
    fail "after the Esc presses: Ctrl+P started no pick"
fi
stop_tavrin

finish
