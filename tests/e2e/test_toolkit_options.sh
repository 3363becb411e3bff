#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Qt's own options work as in a plain Qt program of the same shape (plain_qt_window.cpp: one
# fixed-size window): the same arguments, the same outcome. A form that Qt reads is accepted, any
# other form is refused as an unknown option; -geometry and -qwindowgeometry with a position place
# the main window where they place the plain window (a size in them changes neither: both are of
# fixed size). The one intended difference: without a position Tavrin centres its window, where the
# plain program leaves it to the window manager.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

PLAIN=$E2E_TMP/plain_qt_window
if ! command -v pkg-config >/dev/null || ! pkg-config --exists Qt6Widgets; then
    fatal "pkg-config or Qt6Widgets.pc is missing (scripts/ensure-packages test installs them)"
fi
# shellcheck disable=SC2046 # the flags are words
if ! c++ -std=c++17 -fPIC $(pkg-config --cflags Qt6Widgets) -o "$PLAIN" "$(dirname "$0")/plain_qt_window.cpp" \
    $(pkg-config --libs Qt6Widgets) 2>"$E2E_TMP/plain.log"; then
    fatal "the plain Qt program did not build: $(cat "$E2E_TMP/plain.log")"
fi

mkdir -p "$E2E_TMP/home" "$E2E_TMP/runtime"
chmod 700 "$E2E_TMP/runtime"
start_display

# --- The forms that Qt reads ----------------------------------------------------------------------
# Each row: arguments with values that every Qt program can start with. Qt read them when the plain
# program has no argument left unread; Tavrin accepts them when `tavrin <arguments> --version`
# answers.
forms=(
    "-platform xcb" "--platform xcb" "-platform=xcb" "--platform=xcb"
    "-display $DISPLAY" "--display $DISPLAY" "-display=$DISPLAY" "--display=$DISPLAY"
    "-style fusion" "--style fusion" "-style=fusion" "--style=fusion"
    "-stylesheet /dev/null" "-stylesheet=/dev/null" "--stylesheet=/dev/null"
    "-geometry +20+30" "--geometry +20+30" "-geometry=+20+30" "--geometry=+20+30"
    "-qwindowgeometry +20+30" "--qwindowgeometry +20+30" "-qwindowgeometry=+20+30"
    "-qwindowtitle T" "-qwindowtitle=T" "-title T" "--title=T" "-qwindowicon i" "-icon=i"
    "-name n" "-name=n" "-visual 1" "-visual=1" "-session s" "--session=s"
    "-platformtheme none" "-platformtheme=none" "-platformpluginpath /nonexistent" "-plugin none" "-plugin=none"
    "-qmljsdebugger none" "-qmljsdebugger=none" "--qmljsdebugger=none"
    "-reverse" "--reverse" "-reverse=1" "-nograb" "-dograb" "--dograb=1" "-widgetcount" "-qdevel" "-qdebug"
    "-sync" "-fn fixed" "---style fusion"
)
for row in "${forms[@]}"; do
    read -ra arguments <<<"$row"
    unread=$(env -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$E2E_TMP/runtime" timeout 20 "$PLAIN" "${arguments[@]}" 2>/dev/null |
        sed -n 's/^unread://p')
    if [ -z "$unread" ]; then qt=reads; else qt="leaves unread:$unread"; fi
    env -i PATH=/usr/bin:/bin HOME="$E2E_TMP/home" LANG=en_US.UTF-8 timeout 20 "$TAVRIN" "${arguments[@]}" --version \
        >/dev/null 2>"$E2E_TMP/form.err"
    if [ $? -eq 0 ]; then tavrin=reads; else tavrin="leaves unread:$unread"; fi
    assert_eq "$row: as Qt reads it ($qt)" "$qt" "$tavrin"
done

# --- Placement ------------------------------------------------------------------------------------
# The main window's size, which the plain window takes.
start_main
read -r _ _ width height < <(client_geometry "$MAIN_WIN")
stop_tavrin

# The frame's position, once the window manager has framed the window and it stands still.
settled_position() {
    local first second
    wait_until 5 has_frame_extents "$1" || return 1
    first=$(frame_geometry "$1")
    while :; do
        sleep 0.1
        second=$(frame_geometry "$1")
        [ "$second" == "$first" ] && break
        first=$second
    done
    read -r x y _ _ <<<"$first"
    echo "$x $y"
}

# placed <description> <arguments...>: the plain window and the main window, each started alone
# with the arguments, stand at the same place, and the main window keeps its size.
placed() {
    local what=$1 plain_pid plain_window plain_at tavrin_at
    shift
    PLAIN_SIZE="${width}x${height}" XDG_RUNTIME_DIR="$E2E_TMP/runtime" "$PLAIN" "$@" >/dev/null 2>&1 &
    plain_pid=$!
    E2E_PIDS+=("$plain_pid")
    plain_window=$(TAVRIN_PID=$plain_pid wait_window Plain 10) || {
        fail "$what: the plain window did not appear"
        return
    }
    plain_at=$(settled_position "$plain_window")
    kill "$plain_pid"
    wait "$plain_pid" 2>/dev/null
    TAVRIN_ARGS=("$@")
    start_main
    tavrin_at=$(settled_position "$MAIN_WIN")
    assert_eq "$what: the main window's frame stands where the plain window's does" "$plain_at" "$tavrin_at"
    assert_eq "$what: the main window keeps its size" "${width}x${height}" \
        "$(client_geometry "$MAIN_WIN" | awk '{print $3 "x" $4}')"
    stop_tavrin
    TAVRIN_ARGS=()
}

placed "-geometry +20+30" -geometry +20+30
placed "-qwindowgeometry +40+50" -qwindowgeometry +40+50
placed "--geometry with a size" --geometry 300x200+60+70
placed "-geometry from the right and the bottom" -geometry -20-30
placed "-qwindowgeometry, the last one read counts" -geometry +1+1 -qwindowgeometry 5x5+80+90

# Without a position the window is centred, however Qt's options size it.
for row in "" "-geometry 300x200" "-qwindowgeometry +20+30 -geometry 300x200"; do
    read -ra TAVRIN_ARGS <<<"$row"
    start_main
    settled_position "$MAIN_WIN" >/dev/null
    assert_true "${row:-no geometry}: the main window is centred" wait_until 5 frame_centred
    stop_tavrin
done
TAVRIN_ARGS=()

finish
