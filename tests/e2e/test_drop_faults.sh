#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Drops from a source that misbehaves, driven by xdnd_source.c, a drag source that speaks the drag
# and drop protocol to the main window without a pointer and reports what the window asked and
# answered. A drag's data is asked for once, however often it moves over the window; the drop is
# always a copy, even from a source that would rather move; a colour value of any length but eight
# bytes is refused; a source that never answers or that dies costs the window one wait, after
# which it answers again and the next drop is taken.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

SOURCE=$E2E_TMP/xdnd_source
# shellcheck disable=SC2046 # the flags are words
if ! cc -o "$SOURCE" "$(dirname "$0")/xdnd_source.c" $(pkg-config --cflags --libs xcb) 2>"$E2E_TMP/source.log"; then
    fatal "the drag source did not build: $(cat "$E2E_TMP/source.log")"
fi

start_display
start_main

read -r x y _ _ < <(client_geometry "$MAIN_WIN")
# The window's background, free of controls.
BACK_X=$((x + 190))
BACK_Y=$((y + 150))

# drag_from <mode> <moves> <action> <TYPE=VALUE...>: one drag from a source of its own onto the
# background (or along DRAG_XS, DRAG_YS); waits for it to end and sets SOURCE_OUT (what it
# printed) and SOURCE_STATUS.
DRAG_XS=
DRAG_YS=
drag_from() {
    SOURCE_OUT=$E2E_TMP/source-$RANDOM.out
    "$SOURCE" "$MAIN_WIN" "${DRAG_XS:-$BACK_X}" "${DRAG_YS:-$BACK_Y}" "$@" >"$SOURCE_OUT" 2>&1 &
    local pid=$!
    E2E_PIDS+=("$pid")
    wait_exit "$pid" 40 || fail "the drag source still runs after 40 s"
    SOURCE_STATUS=$EXIT_CODE
    echo "drag $*: the source said $(tr '\n' ',' <"$SOURCE_OUT")"
}

said() { grep -cxF "$1" "$SOURCE_OUT"; }

# The colour the window holds, as its Copy fragment.
colour_of() {
    activate "$MAIN_WIN"
    set_clipboard_text "barrier"
    key alt+c
    wait_until 5 clipboard_is_not "barrier"
    clipboard_text
}

# The program answers: F1 shows the help window and hides it. Generous limits: the toolkit's own
# clipboard time-out is 5 seconds.
answers_again() {
    local help
    activate "$MAIN_WIN"
    key F1
    help=$(wait_window "Tavrin Help" 20) || return 1
    key F1
    wait_until 20 not_viewable "$help"
}

# Four 16-bit channels, the same in either byte order: #123456, opaque.
COLOUR=hex16:121234345656ffff

# --- A drag that moves: its data is asked for once --------------------------------------------------
drag_from serve 6 copy "application/x-color=$COLOUR"
assert_eq "a colour dragged over the window in six moves: its source ended the drag" 0 "$SOURCE_STATUS"
assert_eq "six moves: the colour asked for once" 1 "$(said "asked application/x-color")"
assert_eq "six moves: each answered as a copy" 6 "$(said "status accept copy")"
assert_eq "the drop taken as a copy" 1 "$(said "finished accept copy")"
assert_eq "the dropped colour is set" "$(fragment '#123456')" "$(colour_of)"

# --- A drag that crosses the code box on its way: still one drag ----------------------------------------
# The code box is at 92, 97 in the window, 57 by 21.
DRAG_XS=$BACK_X,$((x + 120)),$BACK_X,$((x + 121)),$BACK_X
DRAG_YS=$BACK_Y,$((y + 107)),$BACK_Y,$((y + 107)),$BACK_Y
drag_from serve 5 copy "application/x-color=hex16:565634341212ffff"
DRAG_XS=
DRAG_YS=
assert_eq "a colour dragged across the code box and back: asked for once" 1 "$(said "asked application/x-color")"
assert_eq "across the code box and back: the drop taken" 1 "$(said "finished accept copy")"
assert_eq "across the code box and back: the colour set" "$(fragment '#563412')" "$(colour_of)"

# --- A source that would rather move: the window takes a copy ----------------------------------------
drag_from serve 3 move "text/plain=text:#0A0B0C"
assert_eq "a source proposing a move: answered as a copy" 3 "$(said "status accept copy")"
assert_eq "a source proposing a move: the drop taken as a copy" 1 "$(said "finished accept copy")"
assert_eq "a source proposing a move: the text asked for once" 1 "$(said "asked text/plain")"
assert_eq "the dropped code is set" "$(fragment '#0A0B0C')" "$(colour_of)"

# --- A colour value that is not eight bytes ------------------------------------------------------------
: >"$TAVRIN_ERR.before"
cp "$TAVRIN_ERR" "$TAVRIN_ERR.before"
drag_from serve 4 copy "application/x-color=text:#123456"
assert_eq "seven bytes of a code as the colour: refused at every move" 4 "$(said "status refuse")"
assert_eq "seven bytes of a code as the colour: the drop refused" 1 "$(said "finished refuse")"
assert_eq "seven bytes: the window keeps its colour" "$(fragment '#0A0B0C')" "$(colour_of)"
warnings=$(diff "$TAVRIN_ERR.before" "$TAVRIN_ERR" | grep -c "Invalid color format")
assert_true "seven bytes: the toolkit's warning about them comes once at most ($warnings)" [ "$warnings" -le 1 ]

# --- A source that never answers, then one that answers ------------------------------------------------
started=$(now_ms)
drag_from stall 4 copy "application/x-color=$COLOUR"
echo "the stalled drag ended after $(($(now_ms) - started)) ms"
assert_eq "a stalled source: asked once" 1 "$(said "asked application/x-color")"
assert_eq "a stalled source: the drop refused" 1 "$(said "finished refuse")"
assert_true "after a stalled source, the program answers again" answers_again
drag_from serve 2 copy "text/plain=text:#445566"
assert_eq "after a stalled source, the next drop is taken" 1 "$(said "finished accept copy")"
assert_eq "after a stalled source, the next drop's colour is set" "$(fragment '#445566')" "$(colour_of)"

# --- A source that dies when asked, then one that answers ----------------------------------------------
drag_from die 4 copy "application/x-color=$COLOUR"
assert_eq "a source that dies when asked: asked once" 1 "$(said "asked application/x-color")"
assert_eq "a source that dies when asked: it died" 3 "$SOURCE_STATUS"
assert_true "after a source that died, the program answers again" answers_again
drag_from serve 2 copy "application/x-color=hex16:202040406060ffff"
assert_eq "after a source that died, the next drop is taken" 1 "$(said "finished accept copy")"
assert_eq "after a source that died, the next drop's colour is set" "$(fragment '#204060')" "$(colour_of)"

assert_true "the program still runs" is_running "$TAVRIN_PID"
finish
