#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The program with a real screen reader, as a blind user works with it: Orca on the accessibility
# bus, speaking through speech-dispatcher (espeak-ng, its sound going to libao's null output).
# What Orca says is read from its debug log, whose "SPEECH OUTPUT" lines are the utterances; every
# check waits for the line it expects. The keys are pressed as a keyboard does: the modifier held
# down around the key, so that Orca sees Ctrl+Left as a word move, and the next keys only once
# Orca has had the last ones let go.
# - a box that takes the focus is read with its whole selected text;
# - words move with Ctrl+Left/Right and Ctrl+Shift+Left/Right in the code box and a component box,
#   each word spoken, and Tab moves on afterwards (the program stays responsive);
# - F10 opens the drop-down menu with its first item spoken, Down and Enter choose a preset, and
#   the language items are spoken with their marks.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

# shellcheck source=orca.sh
source "$(dirname "$0")/orca.sh"

start_display
start_accessibility_bus
start_orca

# The X key name of a key as xdotool is given it.
keysym() {
    case $1 in
    ctrl) echo Control_L ;;
    shift) echo Shift_L ;;
    alt) echo Alt_L ;;
    *) echo "$1" ;;
    esac
}
# orca_had <pressed|released> <key>: true once Orca has had the key's event since the mark.
orca_had() {
    sed -n "$((ORCA_MARK + 1)),\$p" "$ORCA_LOG" 2>/dev/null | grep -A4 "type=ATSPI_KEY_${1^^}_EVENT" |
        grep -qF "event_string=($(keysym "$2"))"
}
# settle <key...>: waits until Orca has had each key let go, so that the next keys reach the
# program after these, however slowly the accessibility bus hands keys on.
settle() {
    local key
    for key in "$@"; do
        wait_until "$ORCA_WAIT" orca_had released "$key" || fail "Orca did not have $key let go"
    done
}
# press <modifier...> <key>: presses the modifiers, the key, and lets them go in the opposite order,
# as a hand on a keyboard does.
press() {
    local downs=() ups=() key
    for key in "$@"; do
        downs+=(keydown "$key")
        ups=(keyup "$key" "${ups[@]}")
    done
    xdotool "${downs[@]}" "${ups[@]}"
    settle "$@"
}
# press_closing <key>: presses a key that closes the menu. The menu goes on the key's press, and
# the key's release goes to whichever window has the keyboard by then; the accessibility bridge
# passes on only the key events that reach one of the program's widgets, which a release coming in
# while the menu closes under load does not (Orca then never has it let go). So the key's press is
# waited for here, and what the key did, the focus back in the window, by the check that follows.
press_closing() {
    xdotool key "$1"
    wait_until "$ORCA_WAIT" orca_had pressed "$1" || fail "Orca did not have $1 pressed"
}
# move <what> <utterance> <modifier...> <key>: holds the modifiers down, presses the key, and lets
# the modifiers go only once Orca has said the utterance: Orca takes a move for a word move only
# while Ctrl is down when the caret's move reaches it, as it is under a hand on a keyboard.
move() {
    local what=$1 utterance=$2 modifier ups=()
    shift 2
    local key=${*: -1} modifiers=("${@:1:$#-1}")
    mark
    for modifier in "${modifiers[@]}"; do
        xdotool keydown "$modifier"
        wait_until "$ORCA_WAIT" orca_had pressed "$modifier" || fail "Orca did not have $modifier held down"
        ups=(keyup "$modifier" "${ups[@]}")
    done
    xdotool key "$key"
    hears "$what" "$utterance"
    xdotool "${ups[@]}"
    settle "$key" "${modifiers[@]}"
}

# The program without QT_LINUX_ACCESSIBILITY_ALWAYS_ON: the screen reader turns its bridge on.
mark
start_main
hears "the window takes the focus" "Close push button"

# --- The code box --------------------------------------------------------------------------------
mark
press alt h
hears "Alt+H reads the code box's selected code whole" "#808080 selected"
move "Ctrl+Left from the end of the code speaks the word moved over" "808080" ctrl Left
move "Ctrl+Left again speaks the hash" "#" ctrl Left
move "Ctrl+Right speaks the hash moved over" "#" ctrl Right
move "Ctrl+Shift+Right speaks the word it selects" "808080" ctrl shift Right
hears "and that it is selected" "selected"
move "Ctrl+Shift+Left speaks the word it leaves" "808080" ctrl shift Left
hears "and that it is no longer selected" "unselected"
mark
press Tab
hears "Tab moves on from the code box" "Copy <FONT> push button"

# --- A component box -----------------------------------------------------------------------------
mark
press alt r
hears "Alt+R reaches the red slider" "Red: slider 128"
mark
press Tab
hears "Tab reads the red box's selected number whole" "128 selected"
move "Ctrl+Left in the red box speaks the number" "128" ctrl Left
move "Ctrl+Right in the red box speaks the number" "128" ctrl Right
move "Ctrl+Shift+Left in the red box selects the number" "128" ctrl shift Left
hears "and that it is selected" "selected"
move "Ctrl+Shift+Right in the red box leaves the number" "128" ctrl shift Right
hears "and that it is no longer selected" "unselected"
mark
press Tab
hears "Tab moves on from the red box" "Green: slider 128"

# --- The drop-down menu from the keyboard ----------------------------------------------------------
mark
press F10
hears "F10 opens the menu on its first item" "Black"
mark
press Down
hears "Down speaks the next preset" "Red"
mark
press_closing Return
hears "Enter chooses it: the focus is back on the green slider, now at 0" "Green: slider 0"
set_clipboard_text "barrier"
mark
press alt c
wait_until 5 clipboard_is_not "barrier"
assert_eq "the preset chosen from the keyboard is the colour copied" "<FONT COLOR=#FF0000> </FONT>" "$(clipboard_text)"

mark
press F10
hears "F10 opens the menu again" "Black"
mark
press Up
hears "Up goes round to Help, the last item" "Help"
mark
press Up
hears "Up reaches the unmarked language item" "Finnish"
mark
press Up
hears "Up reaches the marked language item, its mark spoken" "English checked"
mark
press_closing Escape
hears "Esc closes the menu and the focus is where it was" "Green: slider 0"

assert_true "the program still runs" is_running "$TAVRIN_PID"
xdotool key Escape
assert_true "Esc still closes the main window" wait_exit "$TAVRIN_PID" 5

finish
