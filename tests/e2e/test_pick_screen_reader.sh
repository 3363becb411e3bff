#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A pick from an X11 screen as Orca 43 speaks it (each text after Orca's own word "notification"):
# the root window is tiled with two known colours, the pick is started with Ctrl+P in the main
# window and driven with the keys and the pointer.
# - an arrow key speaks the code of the sample it moved to;
# - a new sample size speaks the size and the mean of the larger sample, as one text;
# - the pointer speaks the sample where it comes to rest, and a run of motions is not spoken
#   motion by motion;
# - Enter speaks the colour taken, Esc that the pick was cancelled;
# - all of it in Finnish once the language is switched from the drop-down menu while running.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"
# shellcheck source=orca.sh
source "$(dirname "$0")/orca.sh"

command -v xsetroot >/dev/null || fatal "xsetroot is missing (scripts/ensure-packages test installs it)"

FG='#1A2B3C'
BG='#D4E5F6'
FG_MIXED='#58697A'
BG_MIXED='#96A7B8'

start_display
start_accessibility_bus
start_orca
build_x_client grab_holder
printf '#define tile_width 16\n#define tile_height 1\nstatic unsigned char tile_bits[] = {\n   0xff, 0x00};\n' \
    >"$E2E_TMP/tile.xbm"
xsetroot -bitmap "$E2E_TMP/tile.xbm" -fg "$FG" -bg "$BG" || fatal "could not tile the root window"

pointer_at() { xdotool getmouselocation --shell | tr '\n' ' ' | grep -q "^X=$1 Y=$2 "; }
# press <key>: presses and lets go the key, and waits until Orca has had it let go, so that the
# next key reaches the program after it.
press() {
    xdotool key "$1"
    wait_until "$ORCA_WAIT" orca_let_go "$1" || fail "Orca did not have $1 let go"
}
# The sample codes Orca has spoken since the mark, one a line.
spoken_samples() { spoken | grep -E '^notification #[0-9A-F]{6}[ .]*$' || true; }

# start_pick <x> <y>: the pointer put there, Ctrl+P in the main window, and a wait until the pick
# holds the pointer and the keyboard.
start_pick() {
    xdotool mousemove "$1" "$2"
    wait_until 5 pointer_at "$1" "$2" || fail "the pointer did not move to $1,$2"
    activate "$MAIN_WIN"
    mark
    xdotool keydown Control_L key p keyup Control_L
    wait_until 15 loupe_shown || fatal "Ctrl+P showed no loupe (stderr: $(tail -n 20 "$TAVRIN_ERR" | tr '\n' '|'))"
    wait_until 5 grab_held || fatal "the pick did not take the pointer and the keyboard"
}

# wander <x> <y>: motions every tenth of a second, from one colour to the other and back, quicker
# than the pointer comes to rest, ending at x,y.
wander() {
    local moves=() i
    for i in 1 2 3 4 5; do
        moves+=(mousemove 300 60 sleep 0.1 mousemove 308 60 sleep 0.1)
    done
    xdotool "${moves[@]}" mousemove "$1" "$2"
}

# pick_round <language> <size text> <picked text> <cancelled text> <size key> <new size>
# <the size text's code> <the code of the arrow's sample>: one pick driven to its end, and one
# cancelled.
pick_round() {
    local lang=$1 sized=$2 picked=$3 cancelled=$4 size_key=$5 size=$6 size_code=$7 arrow_code=$8 count

    start_pick 103 40
    mark
    xdotool key "$size_key"
    hears "$lang: $size_key speaks the sample's new size and its mean" \
        "notification ${sized//%1/$size}$size_code"

    # Right moves the pointer; once the program has moved it, the motions that follow at once
    # leave it no rest there: the code spoken is the arrow's own. They alternate between the
    # colours, and the pointer comes to rest on FG (columns 96-103, wider than any sample here).
    mark
    xdotool key Right
    wait_until 5 pointer_at 104 40 || fail "$lang: Right did not move the pointer to 104,40"
    wander 99 50
    hears "$lang: Right speaks the code of the sample it moved to" "notification $arrow_code"
    hears "$lang: the pointer at rest speaks the sample under it" "notification $FG"
    count=$(spoken_samples | wc -l)
    if [ "$count" -le 3 ]; then
        pass "$lang: a run of motions is not spoken motion by motion ($count sample texts: $(spoken_samples | tr "\n" "|"))"
    else
        fail "$lang: a run of motions was spoken motion by motion: $(spoken_samples | tr '\n' '|')"
    fi

    mark
    press Return
    hears "$lang: Enter speaks the colour taken" "notification $picked$FG"
    wait_until 5 loupe_gone || fail "$lang: the loupe stayed after Enter"

    start_pick 600 60
    mark
    press Escape
    hears "$lang: Esc speaks that the pick was cancelled" "notification $cancelled"
    wait_until 5 loupe_gone || fail "$lang: the loupe stayed after Esc"
}

mark
start_main
hears "the main window takes the focus" "Close push button"

# The first pick's sample is 1 by 1; + makes it 3 by 3.
pick_round English "Sample %1 by %1 pixels, " "Picked " "Pick cancelled" plus 3 "$FG_MIXED" "$BG_MIXED"

# The language switched from the drop-down menu, the program still running.
activate "$MAIN_WIN"
mark
press F10
hears "F10 opens the menu" "Black"
mark
press Up
press Up
hears "Up reaches the Finnish item" "Finnish"
xdotool key Return
wait_until 5 no_popup || fail "Enter on the Finnish item left the menu open"

# The sample stays 3 by 3 from the last pick; - makes it 1 by 1 again.
pick_round Finnish "Näyte %1 × %1 pikseliä, " "Poimittu " "Poiminta peruttu" minus 1 "$FG" "$BG"

assert_true "the program still runs" is_running "$TAVRIN_PID"
finish
