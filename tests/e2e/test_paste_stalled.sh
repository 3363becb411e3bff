#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Pasting while the clipboard's owner never answers (a stopped xclip): the program waits for the
# toolkit's clipboard time-out once, not once for every format it could ask for, answers again,
# and keeps the code box's text as it was. The same for the middle button and the primary
# selection. The code box's edit menu opens at once, without asking the stalled owner anything.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

start_display
start_main

selection_is() { [ "$(timeout 5 xclip -o -selection "$1" 2>/dev/null)" == "$2" ]; }

# stall_owner <selection> <text>: puts the text on the selection through xclip, then stops xclip.
stall_owner() {
    printf '%s' "$2" | xclip -i -selection "$1" -quiet >/dev/null 2>&1 &
    local owner=$!
    E2E_PIDS+=("$owner")
    wait_until 5 selection_is "$1" "$2" || fail "could not put \"$2\" on the $1 selection"
    kill -STOP "$owner"
    STALLED_OWNER=$owner
}

# The program answers again: F1 shows the help window and hides it. Generous limits: the
# toolkit's own clipboard time-out is 5 seconds.
answers_again() {
    local help
    key F1
    help=$(wait_window "Tavrin Help" 20) || return 1
    key F1
    wait_until 20 not_viewable "$help"
}

# --- Ctrl+V ------------------------------------------------------------------------------------
stall_owner clipboard '#123456'
key alt+h ctrl+a
started=$(now_ms)
key ctrl+v
assert_true "the program answers again after a paste from a stalled owner" answers_again
echo "answered again after $(($(now_ms) - started)) ms"
kill -CONT "$STALLED_OWNER"
kill -TERM "$STALLED_OWNER"
key alt+c
wait_clipboard "the code box kept its text" "$(fragment '#808080')"

# --- Middle button on the primary selection ------------------------------------------------------
stall_owner primary '#654321'
read -r x y _ _ < <(client_geometry "$MAIN_WIN")
# The middle of the code box (92, 97, 57 by 21 in the window).
xdotool mousemove $((x + 120)) $((y + 107)) click 2
started=$(now_ms)
assert_true "the program answers again after a middle-button paste from a stalled owner" answers_again
echo "answered again after $(($(now_ms) - started)) ms"
kill -CONT "$STALLED_OWNER"
kill -TERM "$STALLED_OWNER"
key alt+c
wait_clipboard "the code box kept its text after the middle button" "$(fragment '#808080')"

# --- The edit menu -------------------------------------------------------------------------------
stall_owner clipboard '#123456'
read -r x y _ _ < <(client_geometry "$MAIN_WIN")
xdotool mousemove $((x + 120)) $((y + 107)) click 3
# Less than one of the toolkit's clipboard time-outs (5 s): the menu asks the owner nothing.
assert_true "the code box's edit menu opens while the clipboard's owner does not answer" wait_until 3 has_popup
# Its Paste item (P) asks the owner once, and the box keeps its text.
key p
started=$(now_ms)
assert_true "the program answers again after Paste from the edit menu" answers_again
echo "answered again after $(($(now_ms) - started)) ms"
assert_true "the edit menu has closed" no_popup
kill -CONT "$STALLED_OWNER"
kill -TERM "$STALLED_OWNER"
key alt+c
wait_clipboard "the code box kept its text after the edit menu's Paste" "$(fragment '#808080')"

# --- And an owner that answers -----------------------------------------------------------------
# A code copied from a spreadsheet cell: lower case, with a trailing tab.
set_clipboard_text $'#0a0b0c\t'
key alt+h ctrl+a ctrl+v alt+c
wait_clipboard "a paste from an owner that answers goes in, upper-cased, without the tab" "$(fragment '#0A0B0C')"

finish
