# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# A real Sway session for the end-to-end tests, without a screen: sway on wlroots' headless
# backend with its Xwayland, PipeWire, and the desktop portal with xdg-desktop-portal-wlr, on a
# session bus of its own. Sway refuses to run as root, so the compositor runs as the unprivileged
# user SWAY_USER (nobody unless told) and lets root's X clients in (xhost +si:localuser:root); the
# rest runs as the test does. The program runs in it as an X11 client of Xwayland, as it runs in a
# user's Sway session.
#
# Usage, after lib.sh:
#   source "$(dirname "$0")/sway_session.sh"
#   start_sway_session [WxH]          # DISPLAY, WAYLAND_DISPLAY... exported
#   start_sway_portal [wlr]           # PipeWire, the portal with the wlr and gtk backends
#   sway_portal_access                # ... the gtk backend added to the wlr one
#   show_pattern X Y W H STRIPE #RRGGBB...  # known colours on the screen (desktop_session.sh)
#   pointer_to X Y; click [BUTTON]; compositor_key KEYSYM; pointer_aside  # the user's hand
#   sway_scale N                      # the output's scale
#   screen_colour X Y                 # the colour sway shows there (logical pixels, X's)
# Everything is ended by PID with the rest of lib.sh's processes.

SWAY_USER=${SWAY_USER:-nobody}
SESSION_DESKTOP=sway
SESSION_DESKTOP_NAME=sway
# shellcheck source=desktop_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop_session.sh"
SWAY_PORTAL_BACKENDS=/usr/share/xdg-desktop-portal/portals
for tool in sway swaymsg Xwayland xhost setpriv grim pipewire dbus-daemon dbus-send dbus-monitor \
    xdpyinfo cc pkg-config /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-wlr \
    /usr/libexec/xdg-desktop-portal-gtk /usr/libexec/xdg-permission-store; do
    command -v "$tool" >/dev/null || fatal "$tool is missing (scripts/ensure-packages test installs it)"
done
pkg-config --exists wayland-client xkbcommon ||
    fatal "libwayland-dev or libxkbcommon-dev is missing (scripts/ensure-packages test installs it)"
for file in wlr.portal gtk.portal; do
    [ -f "$SWAY_PORTAL_BACKENDS/$file" ] || fatal "the portal's backend $SWAY_PORTAL_BACKENDS/$file is missing"
done

# Where they are is in the report of a test that hangs.
watchdog_stacks_of sway Xwayland xdg-desktop-portal xdg-desktop-portal-wlr
SWAY_DIR="$E2E_TMP/sway"           # the compositor's own: its home, runtime directory and config
SWAY_LOG="$E2E_TMP/sway.log"
SWAY_PID=
SWAY_MODE=    # the output's size in its own pixels, "WxH"

# The compositor's IPC socket, for swaymsg.
sway_socket() { find "$SWAY_DIR/runtime" -maxdepth 1 -name 'sway-ipc.*.sock' -type s 2>/dev/null | head -n 1; }
sway_msg() { swaymsg -s "$(sway_socket)" "$@"; }

# The Wayland socket sway made in its runtime directory, by its whole path.
sway_wayland_socket() {
    find "$SWAY_DIR/runtime" -maxdepth 1 -name 'wayland-*' -type s 2>/dev/null | head -n 1
}

sway_x_answers() {
    [ -s "$SWAY_DIR/display" ] && DISPLAY=$(cat "$SWAY_DIR/display") xdpyinfo >/dev/null 2>&1
}

# start_sway_session [WIDTHxHEIGHT]: sway on one headless output of the size (1280x1024 unless
# told) with Xwayland started at once, returned once Xwayland answers root's clients. Exports
# DISPLAY, WAYLAND_DISPLAY (the socket's whole path), XDG_SESSION_TYPE, XDG_CURRENT_DESKTOP and the
# session bus's address; SCREEN_WIDTH and SCREEN_HEIGHT are the X screen's size.
start_sway_session() {
    local size=${1:-1280x1024}
    [[ $size =~ ^[0-9]+x[0-9]+$ ]] || fatal "start_sway_session: not a size: $size"
    SWAY_MODE=$size
    local uid gid
    if ! uid=$(id -u "$SWAY_USER") || ! gid=$(id -g "$SWAY_USER"); then
        fatal "no user $SWAY_USER to run sway as"
    fi
    [ "$uid" -ne 0 ] || fatal "sway does not run as root: SWAY_USER=$SWAY_USER"
    # The compositor's user passes through the test's directory to its own, and no further.
    chmod 711 "$E2E_TMP"
    mkdir -p "$SWAY_DIR/home" "$SWAY_DIR/runtime"
    chmod 700 "$SWAY_DIR" "$SWAY_DIR/runtime"
    # Xwayland started with sway (not on a client's first connection); once it answers, root's X
    # clients are let in and the display is named.
    cat >"$SWAY_DIR/config" <<CONFIG
output HEADLESS-1 mode $size position 0 0
xwayland force
exec xhost +si:localuser:root >/dev/null && echo "\$DISPLAY" >"$SWAY_DIR/display.new" && mv "$SWAY_DIR/display.new" "$SWAY_DIR/display"
CONFIG
    chown -R "$uid:$gid" "$SWAY_DIR"

    local bus="$E2E_TMP/sway-session-bus"
    start_private_bus "$bus" "$E2E_TMP/sway-dbus.log" || fatal "the session bus did not start: $(cat "$E2E_TMP/sway-dbus.log")"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$bus"
    dbus-monitor --session >"$SESSION_BUS_LOG" 2>&1 &
    E2E_PIDS+=("$!")
    wait_until 10 grep -q NameAcquired "$SESSION_BUS_LOG" || fatal "dbus-monitor did not start on the session bus"

    env -i PATH=/usr/bin:/bin HOME="$SWAY_DIR/home" XDG_RUNTIME_DIR="$SWAY_DIR/runtime" \
        XDG_CONFIG_HOME="$SWAY_DIR/home/.config" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
        WLR_RENDERER=pixman setpriv --reuid="$uid" --regid="$gid" --clear-groups \
        sway --config "$SWAY_DIR/config" >"$SWAY_LOG" 2>&1 &
    SWAY_PID=$!
    E2E_PIDS+=("$SWAY_PID")
    if ! wait_until 30 sway_x_answers || [ -z "$(sway_wayland_socket)" ] || [ -z "$(sway_socket)" ]; then
        tail -n 30 "$SWAY_LOG" >&2
        fatal "sway or its Xwayland did not start"
    fi
    DISPLAY=$(cat "$SWAY_DIR/display")
    export DISPLAY WAYLAND_DISPLAY XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway
    WAYLAND_DISPLAY=$(sway_wayland_socket)
    # shellcheck disable=SC2034 # read by lib.sh and the test scripts
    read -r SCREEN_WIDTH SCREEN_HEIGHT < <(xdpyinfo 2>/dev/null |
        sed -nE 's/^ *dimensions: *([0-9]+)x([0-9]+) pixels.*/\1 \2/p' | head -n 1)
    [ "${SCREEN_WIDTH}x${SCREEN_HEIGHT}" == "$size" ] ||
        fatal "the X screen is ${SCREEN_WIDTH}x${SCREEN_HEIGHT}, not the output's $size"
    start_sway_input
}

# x_screen_is <W> <H>: the X screen has that size.
x_screen_is() { xdpyinfo 2>/dev/null | grep -qE "^ *dimensions: *$1x$2 pixels"; }

# sway_scale <scale>: the output's scale; returns once the X screen has the output's size in
# logical pixels (Xwayland's windows are drawn larger by the scale, each X pixel scale by scale
# pixels of the output), which SCREEN_WIDTH and SCREEN_HEIGHT then hold.
sway_scale() {
    sway_msg output HEADLESS-1 scale "$1" >/dev/null || fatal "sway did not take the scale $1"
    local width=$((${SWAY_MODE%x*} / $1)) height=$((${SWAY_MODE#*x} / $1))
    wait_until 10 x_screen_is "$width" "$height" || fatal "the X screen is not ${width}x$height at the scale $1"
    SCREEN_WIDTH=$width SCREEN_HEIGHT=$height
}

# start_bus_service <bus name> <command...>: a service on the session bus, awaited by its name; its
# output goes to E2E_TMP/<bus name>.log.
start_bus_service() {
    local name=$1
    shift
    "$@" >"$E2E_TMP/$name.log" 2>&1 &
    E2E_PIDS+=("$!")
    wait_until 20 bus_name_owned "$name" || fatal "$* did not take $name: $(cat "$E2E_TMP/$name.log")"
}

bus_name_owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

# start_sway_portal [wlr]: the desktop portal as Debian installs it for Sway: PipeWire (without
# which xdg-desktop-portal-wlr does not start), xdg-desktop-portal-wlr (Screenshot and ScreenCast),
# xdg-desktop-portal-gtk (which xdg-desktop-portal recommends: its Access dialog is what the
# portal's Screenshot needs besides), the permission store, and xdg-desktop-portal with these two
# backends. With "wlr", the wlr backend alone, as without xdg-desktop-portal-gtk: the portal then
# offers no Screenshot interface at all; sway_portal_access adds the other later.
start_sway_portal() {
    mkdir -p "$E2E_TMP/portals"
    cp "$SWAY_PORTAL_BACKENDS/wlr.portal" "$E2E_TMP/portals/"
    pipewire >"$E2E_TMP/pipewire.log" 2>&1 &
    E2E_PIDS+=("$!")
    wait_until 20 test -S "$XDG_RUNTIME_DIR/pipewire-0" || fatal "PipeWire did not start: $(cat "$E2E_TMP/pipewire.log")"
    start_bus_service org.freedesktop.impl.portal.PermissionStore /usr/libexec/xdg-permission-store --replace
    start_bus_service org.freedesktop.impl.portal.desktop.wlr /usr/libexec/xdg-desktop-portal-wlr --replace
    if [ "${1:-}" == wlr ]; then
        start_portal_frontend
    else
        sway_portal_access
    fi
}

# sway_portal_access: xdg-desktop-portal-gtk started, and xdg-desktop-portal started anew (taking
# the bus name from the one before), since it reads its backends only as it starts.
sway_portal_access() {
    cp "$SWAY_PORTAL_BACKENDS/gtk.portal" "$E2E_TMP/portals/"
    start_bus_service org.freedesktop.impl.portal.desktop.gtk env GDK_BACKEND=wayland NO_AT_BRIDGE=1 \
        /usr/libexec/xdg-desktop-portal-gtk --replace
    start_portal_frontend
}

start_portal_frontend() {
    local name=org.freedesktop.portal.Desktop
    env XDG_DESKTOP_PORTAL_DIR="$E2E_TMP/portals" /usr/libexec/xdg-desktop-portal --replace --verbose \
        >>"$E2E_TMP/$name.log" 2>&1 &
    E2E_PIDS+=("$!")
    wait_until 20 bus_name_owned_by "$name" "$!" || fatal "xdg-desktop-portal did not take $name: $(cat "$E2E_TMP/$name.log")"
}

# bus_name_owned_by <name> <pid>: the name's owner on the session bus is that process.
bus_name_owned_by() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetConnectionUnixProcessID "string:$1" 2>/dev/null | grep -q "uint32 $2\$"
}

# ---------------------------------------------------------------------------------------------
# The user's hand: a virtual pointer and a virtual keyboard of the compositor's (sway_input.c),
# one of each for the whole run. The headless backend has no input device of its own, so the seat
# has neither until they are made.

start_sway_input() {
    local out=$E2E_TMP/sway_input
    # shellcheck disable=SC2046 # the flags are words
    cc -o "$out" "$(dirname "${BASH_SOURCE[0]}")/sway_input.c" $(pkg-config --cflags --libs wayland-client xkbcommon) \
        2>"$out.log" || fatal "sway_input did not build: $(cat "$out.log")"
    coproc SWAY_INPUT { "$out" 2>"$E2E_TMP/sway-input.err"; }
    E2E_PIDS+=("$SWAY_INPUT_PID")
    local line=
    read -r -t 30 line <&"${SWAY_INPUT[0]}"
    [ "$line" == ready ] || fatal "the virtual pointer and keyboard were not made: $line $(cat "$E2E_TMP/sway-input.err")"
}

# sway_input <command...>: one command of sway_input; fails with its reason on stdout.
sway_input() {
    local line=
    echo "$*" >&"${SWAY_INPUT[1]}"
    read -r -t 30 line <&"${SWAY_INPUT[0]}" || { echo "no answer to \"$*\""; return 1; }
    [ "$line" == ok ] || { echo "$line"; return 1; }
}

# The pointer as X clients see it: "x y".
x_pointer() { xdotool getmouselocation 2>/dev/null | sed -nE 's/^x:([0-9]+) y:([0-9]+) .*/\1 \2/p'; }
x_pointer_is() { [ "$(x_pointer)" == "$1 $2" ]; }

# pointer_to <x> <y>: the compositor's pointer into the middle of the pixel (as a mouse puts it
# somewhere inside one, not on its corner), returned once X clients see it there. They see it only
# over an X window.
pointer_to() {
    local why
    why=$(sway_input move $((2 * $1 + 1)) $((2 * $2 + 1)) $((2 * SCREEN_WIDTH)) $((2 * SCREEN_HEIGHT))) ||
        { fail "the pointer did not move to $1,$2: $why"; return 1; }
    wait_until 5 x_pointer_is "$1" "$2" || { fail "X clients see the pointer at $(x_pointer), not at $1,$2"; return 1; }
}

# pointer_aside: the pointer to the screen's bottom right corner. Sway draws the pointer into the
# picture of the screen itself where the output has no cursor plane of its own (the headless
# backend, or WLR_NO_HARDWARE_CURSORS), so the portal's picture holds the arrow where the pointer
# was: a test that picks known colours takes the picture with the arrow away from them.
pointer_aside() {
    local why
    why=$(sway_input move $((2 * SCREEN_WIDTH - 1)) $((2 * SCREEN_HEIGHT - 1)) $((2 * SCREEN_WIDTH)) $((2 * SCREEN_HEIGHT))) ||
        { fail "the pointer did not move aside: $why"; return 1; }
}

# click [BUTTON]: a click of the left button (or of the evdev code given) where the pointer is.
click() {
    local why code=${1:-0x110}
    why=$(sway_input button "$code" 1 && sway_input button "$code" 0) || { fail "no click: $why"; return 1; }
}

# compositor_key <keysym>: a key (a keysym's number, 0xff53 say) as the keyboard gives it, to
# whatever window the compositor gives keys.
compositor_key() {
    local why
    why=$(sway_input key "$1") || { fail "no key $1: $why"; return 1; }
}

# sway_close <pid>: the windows of the process closed as the user closes one in Sway (its kill
# command, Mod+Shift+Q), which asks an X client with WM_DELETE_WINDOW.
sway_close() {
    sway_msg "[pid=$1] kill" >/dev/null || fail "sway did not close the windows of $1"
}

# screen_colour <x> <y>: prints the colour sway shows at the pixel, "#RRGGBB" (grim, through the
# compositor's screencopy).
screen_colour() {
    grim -g "$1,$2 1x1" -t ppm - 2>/dev/null | tail -c 3 | od -An -tx1 | tr -d ' \n' |
        tr '[:lower:]' '[:upper:]' | sed -E 's/^(.{6})$/#\1/'
}
