#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The drop-down button: the left button's press opens the pop-up menu below it, an item's letter
# chooses it, a second press closes it for good, and the right button does nothing, on the button
# or anywhere else but a text box and the swatch, which has a menu of its own.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

start_display
start_main

read -r cx cy _ _ < <(client_geometry "$MAIN_WIN")
button_left=$((cx + 236))
button_top=$((cy + 140))
button_bottom=$((button_top + 24))
xdotool mousemove --sync $((button_left + 12)) $((button_top + 12))

# --- A press opens the menu, before the release, below the button ------------------------------
xdotool mousedown 1
if wait_until 3 has_popup; then
    pass "the menu opens on the press, before the release"
    read -r mx my _ _ < <(client_geometry "$(popup_windows | head -n 1)")
    assert_near "menu left at the button's left" "$button_left" "$mx" 2
    assert_near "menu top at the button's bottom" "$button_bottom" "$my" 2
else
    fail "the menu opens on the press, before the release"
fi
xdotool mouseup 1
assert_true "the menu stays open after the release" has_popup

# --- A letter chooses a preset --------------------------------------------------------------------
set_clipboard_text "before"
key r
assert_true "choosing an item closes the menu" wait_until 3 no_popup
key alt+c
wait_clipboard "R chooses Red" "$(fragment '#FF0000')"

# --- A second press on the button closes the menu and it stays closed -------------------------
xdotool mousedown 1 mouseup 1
assert_true "the menu opens again" wait_until 3 has_popup
xdotool mousedown 1
assert_true "a second press closes the menu" wait_until 3 no_popup
xdotool mouseup 1
# F1 reaches the main window only when no menu holds the keyboard.
assert_true "after the second press the main window takes keys again" key_barrier
assert_true "the menu has not opened again" no_popup

# --- The right button does not open it -------------------------------------------------------------
xdotool mousedown 3
xdotool mouseup 3
assert_true "after a right click the main window takes keys" key_barrier
assert_true "the right button opens no menu" no_popup

# --- Nor anywhere else in the window but a text box and the swatch --------------------------------
read -r wx wy _ _ < <(client_geometry "$MAIN_WIN")
for place in "bare panel:3:3" "label:14:17" "slider:140:23" "Close button:124:151"; do
    IFS=: read -r what px py <<<"$place"
    xdotool mousemove $((wx + px)) $((wy + py)) click 3
    key_barrier >/dev/null
    assert_true "a right click on the $what opens no menu" no_popup
done

# --- The swatch has a menu of its own, one item high: not the drop-down menu ----------------------
xdotool mousemove $((wx + 37)) $((wy + 149)) click 3
assert_true "a right click on the swatch opens its own menu" wait_until 3 has_popup
swatch_menu=$(popup_windows | head -n 1)
[ -z "$swatch_menu" ] || assert_true "the swatch's menu holds one item, not the drop-down menu's 13" \
    test "$(wininfo "$swatch_menu" Height)" -lt 40
key Escape
assert_true "Esc closes the swatch's menu" wait_until 3 no_popup
assert_true "after the swatch's menu the main window takes keys" key_barrier
assert_true "Esc in the swatch's menu leaves the program running" is_running "$TAVRIN_PID"

finish
