#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Drag and drop with real pointer motion under openbox: a colour from one Tavrin to another, from
# Tavrin to a plain Qt program that reads QMimeData::colorData and back, to and from a GTK colour
# button, and a dropped text, valid and invalid. The other end is tavrin_dndpeer (tests/dndpeer),
# named by TAVRIN_DND_PEER, or gtk_colour_peer.py. Each
# drag is released only once the pointer shows the target's answer: the dragging program shows
# whether the target takes the drop by its cursor, read with XFixes.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

PEER=${TAVRIN_DND_PEER:-$(dirname "$TAVRIN")/../tests/dndpeer/tavrin_dndpeer}
[ -x "$PEER" ] || fatal "the drag and drop peer is missing: set TAVRIN_DND_PEER (built as tavrin_dndpeer)"

# Where the empty desktop is: no window takes a drop there.
NOWHERE_X=600
NOWHERE_Y=740

# start_drag <x> <y>: presses the left button there and moves past the drag distance to the empty
# desktop; returns once the drag shows there (the cursor changed), with REFUSED set to its cursor.
start_drag() {
    local before
    xdotool mousemove --sync "$1" "$2"
    before=$(cursor_now)
    xdotool mousedown 1
    xdotool mousemove --sync $(($1 + 4)) "$2"
    xdotool mousemove --sync $(($1 + 12)) "$2"
    xdotool mousemove --sync $(($1 + 24)) $(($2 + 4))
    xdotool mousemove --sync "$NOWHERE_X" "$NOWHERE_Y"
    if ! wait_until 5 cursor_is_not "$before"; then
        xdotool mouseup 1
        return 1
    fi
    xdotool mousemove --sync $((NOWHERE_X + 2)) "$NOWHERE_Y"
    REFUSED=$(cursor_now)
}

# move_over <x> <y>: moves the dragged pointer there, in steps, as a hand would.
move_over() {
    local x y
    read -r x y < <(xdotool getmouselocation --shell | sed -nE 's/^[XY]=//p' | tr '\n' ' ')
    xdotool mousemove --sync $(((x + $1) / 2)) $(((y + $2) / 2))
    xdotool mousemove --sync $(($1 - 3)) $(($2 - 3))
    xdotool mousemove --sync "$1" "$2"
}

# drop_at <x> <y>: moves the drag there, waits until the target takes it (the cursor leaves the
# refusal), and releases. Returns 1, releasing elsewhere, when the target does not take it.
drop_at() {
    move_over "$1" "$2"
    if wait_until 5 cursor_is_not "$REFUSED"; then
        xdotool mouseup 1
        return 0
    fi
    xdotool mousemove --sync "$NOWHERE_X" "$NOWHERE_Y"
    xdotool mouseup 1
    return 1
}

# refused_at <x> <y>: moves the drag there and checks that the cursor keeps showing the refusal
# while the target answers several positions; then releases there.
refused_at() {
    local i
    move_over "$1" "$2"
    for i in 1 2 3 4 5 6; do
        xdotool mousemove --sync $(($1 + i % 2)) "$2"
        [ "$(cursor_now)" == "$REFUSED" ] || {
            xdotool mouseup 1
            return 1
        }
    done
    xdotool mouseup 1
}

# The colour a Tavrin window holds, as its Copy fragment: activates it and copies with Alt+C.
colour_of() {
    activate "$1"
    set_clipboard_text "barrier"
    key alt+c
    wait_until 5 clipboard_is_not "barrier"
    clipboard_text
}

# set_code <window> <code>: types a code into the window's code box.
set_code() {
    activate "$1"
    key alt+h
    key ctrl+a
    type_text "$2"
}

# start_peer <mode> <arguments...>: starts the peer; sets PEER_PID, PEER_OUT and PEER_WIN.
start_peer() {
    local title
    case $1 in
    target) title="Drop target" ;;
    colour) title="Colour source" ;;
    text) title="Text source" ;;
    gtk) title="GTK colour" ;;
    esac
    local command=("$PEER" "$@")
    [ "$1" != gtk ] || command=(/usr/bin/python3 "$(dirname "$0")/gtk_colour_peer.py" "${@:2}")
    PEER_OUT="$E2E_TMP/peer-$RANDOM.out"
    env -u QT_QPA_PLATFORM LANG=C.UTF-8 XDG_RUNTIME_DIR="$E2E_TMP/runtime" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
        "${command[@]}" >"$PEER_OUT" 2>"$PEER_OUT.err" &
    PEER_PID=$!
    E2E_PIDS+=("$PEER_PID")
    PEER_WIN=$(TAVRIN_PID=$PEER_PID wait_window "$title" 10) || fatal "the peer's window \"$title\" did not appear: $(cat "$PEER_OUT.err")"
}

peer_said() { grep -qxF "$2" "$1"; }

# Ends the peer started last.
stop_peer() {
    kill -TERM "$PEER_PID" 2>/dev/null
    wait "$PEER_PID" 2>/dev/null
    return 0
}

# The centre of a window's client area, and a point in it: "x y".
client_point() { # <window> <dx> <dy>
    local x y w h
    read -r x y w h < <(client_geometry "$1")
    echo "$((x + $2)) $((y + $3))"
}

start_display

# Two Tavrins side by side: the first centred, the second moved to the upper right.
start_main
A_PID=$TAVRIN_PID
A_WIN=$MAIN_WIN
start_main
B_PID=$TAVRIN_PID
B_WIN=$MAIN_WIN
second_moved() { [ "$(client_point "$B_WIN" 0 0 | cut -d' ' -f1)" -ge 700 ]; }
xdotool windowmove --sync "$B_WIN" 700 40
wait_until 5 second_moved || fatal "the second window did not move aside"

start_peer target 40 40
TARGET_OUT=$PEER_OUT
TARGET_WIN=$PEER_WIN

# The swatch is at 10,133 in the window, 55 by 32; the background is free at 190,150.
read -r A_SWATCH_X A_SWATCH_Y < <(client_point "$A_WIN" 37 149)
read -r B_SWATCH_X B_SWATCH_Y < <(client_point "$B_WIN" 37 149)
read -r B_BACK_X B_BACK_Y < <(client_point "$B_WIN" 190 150)
read -r A_BACK_X A_BACK_Y < <(client_point "$A_WIN" 190 150)
read -r TARGET_X TARGET_Y < <(client_point "$TARGET_WIN" 80 50)

set_code "$A_WIN" "#12AB9F"
assert_eq "the first Tavrin holds #12AB9F" "$(fragment '#12AB9F')" "$(colour_of "$A_WIN")"
assert_eq "the second Tavrin holds #808080" "$(fragment '#808080')" "$(colour_of "$B_WIN")"

# --- From one Tavrin to another ---------------------------------------------------------------
if start_drag "$A_SWATCH_X" "$A_SWATCH_Y"; then
    assert_true "the second Tavrin's background takes the first one's colour" drop_at "$B_BACK_X" "$B_BACK_Y"
else
    fail "a drag from the first Tavrin's swatch did not start"
fi
assert_eq "the second Tavrin shows the dropped colour" "$(fragment '#12AB9F')" "$(colour_of "$B_WIN")"

if start_drag "$B_SWATCH_X" "$B_SWATCH_Y"; then
    assert_true "the first Tavrin's swatch takes a colour back" drop_at "$A_SWATCH_X" "$A_SWATCH_Y"
else
    fail "a drag from the second Tavrin's swatch did not start"
fi
assert_eq "the first Tavrin takes its own colour back from the second" "$(fragment '#12AB9F')" \
    "$(colour_of "$A_WIN")"

# --- From Tavrin to a plain Qt program --------------------------------------------------------
set_code "$A_WIN" "#0A8BF0"
if start_drag "$A_SWATCH_X" "$A_SWATCH_Y"; then
    assert_true "a plain Qt program takes Tavrin's colour" drop_at "$TARGET_X" "$TARGET_Y"
else
    fail "a drag from the swatch did not start"
fi
if wait_until 5 peer_said "$TARGET_OUT" "colour #0a8bf0"; then
    pass "QMimeData::colorData reads the dragged colour"
else
    fail "QMimeData::colorData reads the dragged colour: the program got $(shown "$(cat "$TARGET_OUT")")"
fi
# The peer writes the colour's line, then the text's.
assert_true "the dragged text is the code" wait_until 5 peer_said "$TARGET_OUT" "text #0A8BF0"
assert_eq "the drag carried one colour and one text" 2 "$(wc -l <"$TARGET_OUT")"

# --- From a plain Qt program to Tavrin --------------------------------------------------------
start_peer colour "#8040FF" 40 400
read -r SOURCE_X SOURCE_Y < <(client_point "$PEER_WIN" 80 50)
if start_drag "$SOURCE_X" "$SOURCE_Y"; then
    assert_true "Tavrin's swatch takes a plain Qt program's colour" drop_at "$B_SWATCH_X" "$B_SWATCH_Y"
else
    fail "a drag from the plain Qt program did not start"
fi
assert_eq "the colour dropped onto the swatch is set" "$(fragment '#8040FF')" "$(colour_of "$B_WIN")"
assert_true "the plain Qt program's drag ended as a copy" wait_until 5 peer_said "$PEER_OUT" "finished copy"
stop_peer

# --- To and from a GTK colour button, GTK's own reader and writer of the colour ----------------
start_peer gtk 40 400
read -r GTK_X GTK_Y < <(client_point "$PEER_WIN" 80 50)
if start_drag "$A_SWATCH_X" "$A_SWATCH_Y"; then
    assert_true "a GTK colour button takes Tavrin's colour" drop_at "$GTK_X" "$GTK_Y"
else
    fail "a drag from the swatch did not start"
fi
if wait_until 5 peer_said "$PEER_OUT" "colour rgb(10,139,240)"; then
    pass "GTK reads the dragged colour"
else
    fail "GTK reads the dragged colour: it got $(shown "$(cat "$PEER_OUT")")"
fi
if start_drag "$GTK_X" "$GTK_Y"; then
    assert_true "Tavrin's background takes a GTK colour button's colour" drop_at "$B_BACK_X" "$B_BACK_Y"
else
    fail "a drag from the GTK colour button did not start"
fi
assert_eq "the colour from GTK is set" "$(fragment '#0A8BF0')" "$(colour_of "$B_WIN")"
stop_peer

# --- Text: a valid code, an invalid one, and a code dropped into the code box -----------------
# drag_text <text> <x> <y>: a plain Qt program drags only this text; leaves the drag over x, y.
drag_text() {
    start_peer text "$1" 40 560
    read -r SOURCE_X SOURCE_Y < <(client_point "$PEER_WIN" 80 50)
    start_drag "$SOURCE_X" "$SOURCE_Y"
}

if drag_text "  #00ff00 "; then
    assert_true "a code with spaces around it is taken" drop_at "$A_BACK_X" "$A_BACK_Y"
else
    fail "a drag of text did not start"
fi
assert_eq "the dropped code is set" "$(fragment '#00FF00')" "$(colour_of "$A_WIN")"
assert_true "the text's drag ended as a copy" wait_until 5 peer_said "$PEER_OUT" "finished copy"
stop_peer

for invalid in "#GG0000" "00FF00" "red" "#00FF00 #0000FF"; do
    if drag_text "$invalid"; then
        assert_true "the pointer shows that $(shown "$invalid") is refused over the swatch" \
            refused_at "$A_SWATCH_X" "$A_SWATCH_Y"
    else
        fail "a drag of text did not start"
    fi
    assert_true "the refused drag of $(shown "$invalid") ended as nothing" \
        wait_until 5 peer_said "$PEER_OUT" "finished ignore"
    assert_eq "$(shown "$invalid") changed nothing" "$(fragment '#00FF00')" "$(colour_of "$A_WIN")"
    stop_peer
done

# The code box takes a dropped text as typed text: inserted where it is dropped, not set as the
# colour.
read -r CODE_X CODE_Y < <(client_point "$A_WIN" 120 107)
if drag_text "#123456"; then
    assert_true "the code box takes a dropped text" drop_at "$CODE_X" "$CODE_Y"
else
    fail "a drag of text did not start"
fi
after=$(colour_of "$A_WIN")
assert_true "the text went into the code box" grep -qF "#123456" <<<"$after"
assert_false "the text was not taken as the window's colour" test "$after" == "$(fragment '#123456')"
stop_peer

# --- At a scale of 2: the swatch drags and takes colours where it is drawn ------------------------
start_main QT_SCALE_FACTOR=2
S_WIN=$MAIN_WIN
read -r S_SWATCH_X S_SWATCH_Y < <(client_point "$S_WIN" $((37 * 2)) $((149 * 2)))
set_code "$S_WIN" "#FEDCBA"
: >"$TARGET_OUT"
if start_drag "$S_SWATCH_X" "$S_SWATCH_Y"; then
    assert_true "at a scale of 2, a plain Qt program takes the swatch's colour" drop_at "$TARGET_X" "$TARGET_Y"
else
    fail "at a scale of 2, a drag from the swatch did not start"
fi
assert_true "at a scale of 2, the dragged colour arrives" wait_until 5 peer_said "$TARGET_OUT" "colour #fedcba"
start_peer colour "#010203" 40 560
read -r SOURCE_X SOURCE_Y < <(client_point "$PEER_WIN" 80 50)
if start_drag "$SOURCE_X" "$SOURCE_Y"; then
    assert_true "at a scale of 2, the swatch takes a colour" drop_at "$S_SWATCH_X" "$S_SWATCH_Y"
else
    fail "a drag from the plain Qt program did not start"
fi
assert_eq "at a scale of 2, the dropped colour is set" "$(fragment '#010203')" "$(colour_of "$S_WIN")"
stop_peer

finish
