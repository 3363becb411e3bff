#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The error display of a failing handler, on a real X server with a window manager: the program
# runs out of memory while pasting a very large clipboard text into the code box. The box must
# open above the stay-on-top main window, visible where the two overlap, with the keyboard, so
# that Enter dismisses it; the main window is then active again and the program goes on.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

# A sanitizer build reserves far more address space than a limit on it leaves room for.
if sanitized_build; then
    echo "skipped: address-space limits do not apply to a sanitizer build"
    pass "nothing to check in a sanitizer build"
    finish
fi

start_display
start_main

# The windows of the program that carry this title and are viewable.
viewable_windows_named() {
    local id
    for id in $(xdotool search --all --pid "$TAVRIN_PID" --name "^$1\$" 2>/dev/null); do
        is_viewable "$id" && echo "$id"
    done
}
# The error display: the program's second viewable window named "Tavrin".
error_box() { viewable_windows_named Tavrin | grep -vx "$MAIN_WIN" | head -n 1; }
has_error_box() { [ -n "$(error_box)" ]; }
no_error_box() { [ -z "$(error_box)" ]; }

# Position of a window among the window manager's clients, bottom to top.
stacking_index() {
    local i=0 id
    for id in $(xprop -root _NET_CLIENT_LIST_STACKING | sed -nE 's/^[^#]*# *//p' | tr ',' ' '); do
        [ "$((id))" -eq "$(($1))" ] && echo "$i" && return 0
        i=$((i + 1))
    done
    return 1
}

# The top-level window (a window manager's frame, or a client) that shows at a point of the screen.
window_at() { # <x> <y>
    xdotool mousemove "$1" "$2" getmouselocation --shell 2>/dev/null | sed -nE 's/^WINDOW=//p'
}

# True when the first window is the second one or one of its ancestors (its frame).
is_or_holds() { # <window> <client>
    local id=$(($2)) root
    root=$(($(xwininfo -root | sed -nE 's/.*Window id: (0x[0-9a-f]+).*/\1/p')))
    while [ "$id" -ne 0 ] && [ "$id" -ne "$root" ]; do
        [ "$id" -eq "$(($1))" ] && return 0
        id=$(($(xwininfo -tree -id "$id" 2>/dev/null | sed -nE 's/^ *Parent window id: (0x[0-9a-f]+).*/\1/p')))
    done
    return 1
}

# 300 MB of text on the clipboard, and an address-space limit that leaves the program 200 MB more
# than it uses now: reading the paste runs out of memory.
head -c 300000000 /dev/zero | tr '\0' '7' >"$E2E_TMP/large.txt"
xclip -i -selection clipboard -quiet "$E2E_TMP/large.txt" >/dev/null 2>&1 &
E2E_PIDS+=("$!")
wait_until 10 clipboard_offers UTF8_STRING || fatal "could not put the large text on the clipboard"
vm_kb=$(sed -nE 's/^VmSize:[[:space:]]*([0-9]+) kB/\1/p' "/proc/$TAVRIN_PID/status")
prlimit --pid "$TAVRIN_PID" --as=$(((vm_kb + 200 * 1024) * 1024)):unlimited || fatal "could not limit the program's memory"

key alt+h ctrl+a ctrl+v
if ! wait_until 30 has_error_box; then
    fatal "no error display appeared (running: $(is_running "$TAVRIN_PID" && echo yes || echo no))"
fi
box=$(error_box)
assert_true "the error display is mapped" is_viewable "$box"
main_index=$(stacking_index "$MAIN_WIN")
box_index=$(stacking_index "$box")
assert_true "the error display stacks above the main window ($box_index > $main_index)" \
    test "${box_index:--1}" -gt "${main_index:-99}"
has_atom "$box" _NET_WM_STATE _NET_WM_STATE_ABOVE &&
    pass "the error display stays on top" || fail "the error display is not kept above other windows"

# A point that both windows cover shows the error display.
read -r mx my mw mh < <(client_geometry "$MAIN_WIN")
read -r bx by bw bh < <(client_geometry "$box")
left=$((mx > bx ? mx : bx)) top=$((my > by ? my : by))
right=$((mx + mw < bx + bw ? mx + mw : bx + bw)) bottom=$((my + mh < by + bh ? my + mh : by + bh))
if [ "$left" -lt "$right" ] && [ "$top" -lt "$bottom" ]; then
    shown_window=$(window_at $(((left + right) / 2)) $(((top + bottom) / 2)))
    assert_true "where they overlap, the error display is what shows" is_or_holds "${shown_window:-0}" "$box"
else
    fail "the error display ($bx $by ${bw}x$bh) does not overlap the main window ($mx $my ${mw}x$mh)"
fi
assert_true "the error display has the keyboard" wait_until 5 is_active "$box"

# Lift the limit again, dismiss the box with Enter, and the program goes on.
prlimit --pid "$TAVRIN_PID" --as=unlimited:unlimited
key Return
assert_true "Enter dismisses the error display" wait_until 5 no_error_box
assert_true "the program still runs" is_running "$TAVRIN_PID"
assert_true "the main window is active again" wait_until 5 is_active "$MAIN_WIN"
key alt+h ctrl+a
type_text '#123456'
key alt+c
wait_clipboard "a code typed afterwards is copied" "$(fragment '#123456')"

finish
