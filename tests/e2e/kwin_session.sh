# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# A real KWin Wayland session for the end-to-end tests, without a screen: kwin_wayland on its
# virtual backend, with Xwayland, and Debian's desktop portal with KDE's backend, in the buses and
# directories of desktop_session.sh. The program runs in it as an X11 client of Xwayland, as it
# runs in a user's Plasma session.
#
# Usage, after lib.sh (desktop_session.sh, which it sources, has the rest: in_session,
# show_pattern...):
#   source "$(dirname "$0")/kwin_session.sh"
#   start_kwin_session [WxH]            # DISPLAY, WAYLAND_DISPLAY... exported
#   start_kde_portal                    # xdg-desktop-portal with KDE's backend
#   pointer_to X Y; click [BUTTON]; compositor_key KEYSYM  # the user's hand, through KWin
#   screen_colour X Y                   # the colour KWin shows there
# KWin trusts a program with its restricted interfaces (fake input, screenshots) by the desktop
# file that names its executable; the session gives the tests' hand one of its own. Everything is
# ended by PID with the rest of lib.sh's processes.

SESSION_DESKTOP=KDE
SESSION_DESKTOP_NAME=KDE
# shellcheck source=desktop_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop_session.sh"

KWIN_WAYLAND=${KWIN_WAYLAND:-/usr/bin/kwin_wayland}
KDE_PORTAL=/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde
KDE_LIBEXEC=/usr/libexec
KDE_PORTAL_BACKENDS=/usr/share/xdg-desktop-portal/portals
FAKE_INPUT_PROTOCOL=/usr/share/plasma-wayland-protocols/fake-input.xml
for tool in "$KWIN_WAYLAND" Xwayland "$KDE_PORTAL" "$KDE_LIBEXEC/xdg-desktop-portal" \
    "$KDE_LIBEXEC/xdg-permission-store" wayland-scanner pkg-config cc; do
    command -v "$tool" >/dev/null || fatal "$tool is missing (scripts/ensure-packages test installs it)"
done
[ -r "$FAKE_INPUT_PROTOCOL" ] || fatal "$FAKE_INPUT_PROTOCOL is missing (scripts/ensure-packages test installs it)"
"$SESSION_PYTHON" -c 'import gi; gi.require_version("Gtk", "3.0"); gi.require_version("GdkPixbuf", "2.0")' 2>/dev/null ||
    fatal "python3-gi with GTK 3 is missing (scripts/ensure-packages test installs it)"

KWIN_LOG="$E2E_TMP/kwin.log"
KWIN_PID=
HAND_PID=
HAND_ANSWER=

# The hand: kwin_hand.c, built here, with the desktop file through which KWin grants it fake input.
build_kwin_hand() {
    local dir="$SESSION_DIR/hand" applications="$E2E_TMP/home/.local/share/applications"
    mkdir -p "$dir" "$applications"
    if ! wayland-scanner client-header "$FAKE_INPUT_PROTOCOL" "$dir/fake-input-client-protocol.h" ||
        ! wayland-scanner private-code "$FAKE_INPUT_PROTOCOL" "$dir/fake-input-protocol.c"; then
        fatal "wayland-scanner did not read $FAKE_INPUT_PROTOCOL"
    fi
    # shellcheck disable=SC2046 # the flags are words
    cc -o "$dir/kwin_hand" -I"$dir" "$(dirname "${BASH_SOURCE[0]}")/kwin_hand.c" "$dir/fake-input-protocol.c" \
        $(pkg-config --cflags --libs wayland-client) 2>"$dir/build.log" ||
        fatal "kwin_hand did not build: $(cat "$dir/build.log")"
    cat >"$applications/tavrin-tests-hand.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Tavrin tests' hand
Exec=$dir/kwin_hand
NoDisplay=true
X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input
DESKTOP
    KWIN_HAND=$dir/kwin_hand
}

# The Debian package gives kwin_wayland the capability CAP_SYS_RESOURCE (setcap), so that it may
# raise its limits; where the bounding set lacks it (a container), executing the file fails with
# EPERM whoever runs it. A copy of the file has no capabilities and runs as any program does.
kwin_command() {
    if "$KWIN_WAYLAND" --version >/dev/null 2>&1; then
        echo "$KWIN_WAYLAND"
    else
        cp "$KWIN_WAYLAND" "$SESSION_DIR/kwin_wayland" && echo "$SESSION_DIR/kwin_wayland"
    fi
}

xwayland_answers() {
    [ -s "$SESSION_DIR/display" ] && DISPLAY=$(cat "$SESSION_DIR/display") xdpyinfo >/dev/null 2>&1
}

# start_kwin_session [WIDTHxHEIGHT]: KWin on one virtual output of that size (1280x1024 unless
# told), returned once Xwayland answers and the hand is ready. Exports DISPLAY, WAYLAND_DISPLAY,
# XDG_SESSION_TYPE, XDG_CURRENT_DESKTOP and the buses' addresses; SCREEN_WIDTH and SCREEN_HEIGHT
# are the X screen's size.
start_kwin_session() {
    local size=${1:-1280x1024} kwin
    [[ $size =~ ^([0-9]+)x([0-9]+)$ ]] || fatal "start_kwin_session: not a size: $size"
    start_session_bus system
    start_session_bus session
    start_session_monitor
    build_kwin_hand
    kwin=$(kwin_command) || fatal "$KWIN_WAYLAND cannot be run nor copied"

    # KWin starts the program it is given once Xwayland runs, with DISPLAY set: a script that
    # writes it down.
    # shellcheck disable=SC2016 # $DISPLAY is the script's
    printf '#!/bin/sh\necho "$DISPLAY" >"%s/display.new" && mv "%s/display.new" "%s/display"\n' \
        "$SESSION_DIR" "$SESSION_DIR" "$SESSION_DIR" >"$SESSION_DIR/say-display"
    chmod +x "$SESSION_DIR/say-display"
    local wayland=tavrin-wayland-$$
    (
        unset DISPLAY WAYLAND_DISPLAY XAUTHORITY
        in_session "$kwin" --virtual --xwayland --width "${BASH_REMATCH[1]}" --height "${BASH_REMATCH[2]}" \
            --socket "$wayland" --no-lockscreen "$SESSION_DIR/say-display"
    ) >"$KWIN_LOG" 2>&1 &
    KWIN_PID=$!
    E2E_PIDS+=("$KWIN_PID")
    local name
    for name in org.kde.KWin org.kde.KWin.ScreenShot2; do
        if ! wait_until 60 session_name_owned "$name"; then
            tail -n 30 "$KWIN_LOG" >&2
            fatal "kwin_wayland did not take $name on the session's bus"
        fi
    done
    if ! wait_until 30 xwayland_answers; then
        tail -n 30 "$KWIN_LOG" >&2
        fatal "KWin's Xwayland did not answer"
    fi
    DISPLAY=$(cat "$SESSION_DIR/display")
    export DISPLAY WAYLAND_DISPLAY=$wayland XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE
    unset XAUTHORITY # KWin's Xwayland asks none
    # shellcheck disable=SC2034 # read by lib.sh and the test scripts
    read -r SCREEN_WIDTH SCREEN_HEIGHT < <(xdpyinfo 2>/dev/null |
        sed -nE 's/^ *dimensions: *([0-9]+)x([0-9]+) pixels.*/\1 \2/p' | head -n 1)
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$SESSION_DIR/session-bus"
    export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$SESSION_DIR/system-bus"
    start_kwin_hand
}

# start_kde_portal: the desktop portal as Plasma has it: xdg-desktop-portal with KDE's backend
# only, and the permission store. KDE's backend saves the picture in the pictures folder and
# answers response 1 (as if the user had cancelled) when it cannot save it there: a Plasma session
# has that folder (xdg-user-dirs makes it at the first login), and so has this one.
start_kde_portal() {
    local portals="$SESSION_DIR/portals"
    mkdir -p "$portals" "$E2E_TMP/home/Pictures"
    cp "$KDE_PORTAL_BACKENDS/kde.portal" "$portals/" || fatal "KDE's portal backend is missing in $KDE_PORTAL_BACKENDS"
    start_session_service org.freedesktop.impl.portal.PermissionStore "$KDE_LIBEXEC/xdg-permission-store" --replace
    start_session_service org.freedesktop.impl.portal.desktop.kde "$KDE_PORTAL"
    start_session_service org.freedesktop.portal.Desktop env XDG_DESKTOP_PORTAL_DIR="$portals" \
        "$KDE_LIBEXEC/xdg-desktop-portal" --replace
}

# ---------------------------------------------------------------------------------------------
# The user's hand: kwin_hand, one connection for the whole run

start_kwin_hand() {
    coproc KWIN_HAND_IO { in_session "$KWIN_HAND" 2>"$E2E_TMP/kwin-hand.err"; }
    HAND_PID=$KWIN_HAND_IO_PID
    E2E_PIDS+=("$HAND_PID")
    local line=
    read -r -t 30 line <&"${KWIN_HAND_IO[0]}"
    [ "$line" == ready ] || fatal "the hand did not start: $line $(cat "$E2E_TMP/kwin-hand.err")"
}

# hand <command...>: one command of kwin_hand; HAND_ANSWER holds the reason when it failed
# (returning 1).
hand() {
    local line=
    HAND_ANSWER=
    echo "$*" >&"${KWIN_HAND_IO[1]}"
    if ! read -r -t 30 line <&"${KWIN_HAND_IO[0]}"; then
        HAND_ANSWER="no answer to \"$*\" ($(tail -n 3 "$E2E_TMP/kwin-hand.err"))"
        return 1
    fi
    [ "$line" == ok ] || { HAND_ANSWER=${line#FAIL } && return 1; }
}

x_pointer_at() { [ "$(xdotool getmouselocation 2>/dev/null | sed -nE 's/^x:([0-9]+) y:([0-9]+) .*/\1 \2/p')" == "$1 $2" ]; }

# pointer_to <x> <y>: the compositor's pointer there (X root coordinates at scale 1), returned once
# an X client under it hears it there (the pointer must be over an X window, as the pick's is).
# KWin gives a motion to the surface under the pointer as its scene has it: an X window that
# Xwayland has mapped but KWin does not show yet (the program's window just after its start, under
# load) misses it, and KWin tells it of the pointer only at the next motion, as a hand's next move
# would. So the hand moves on, a pixel aside and back, until the X window hears it there.
pointer_to() {
    local tries aside=$(($1 > 0 ? $1 - 1 : $1 + 1))
    for tries in 1 2 3 4 5; do
        if [ "$tries" -gt 1 ]; then
            hand move "$aside" "$2" || break
        fi
        hand move "$1" "$2" || break
        wait_until 1 x_pointer_at "$1" "$2" && return 0
    done
    fail "the pointer is not at $1,$2 for Xwayland: ${HAND_ANSWER:-$(xdotool getmouselocation 2>&1)}"
    return 1
}

# click [BUTTON]: a click of the left button (or of the evdev code given) where the pointer is.
click() {
    hand click "${1:-0x110}" || { fail "no click: $HAND_ANSWER"; return 1; }
}

# compositor_key <keysym>: a key as the keyboard gives it, to whatever KWin gives keys.
compositor_key() {
    hand key "$1" || { fail "no key $1: $HAND_ANSWER"; return 1; }
}

# screen_colour <x> <y>: prints the colour KWin shows at the pixel, "#RRGGBB" (through the portal,
# which start_kde_portal starts).
screen_colour() {
    "$SESSION_PYTHON" "$(dirname "${BASH_SOURCE[0]}")/portal_screen.py" "$1,$2"
}
