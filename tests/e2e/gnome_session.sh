# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# A real GNOME Wayland session for the end-to-end tests, without a screen: gnome-shell headless on
# virtual monitors, with Xwayland, on a system and a session bus of its own, in a home, runtime
# and configuration directory of its own (nothing of the machine's user is read or written). The
# program runs in it as an X11 client of Xwayland, as it runs in a user's GNOME session.
#
# Usage, after lib.sh:
#   source "$(dirname "$0")/gnome_session.sh"
#   start_gnome_session [WxH...]        # DISPLAY, XAUTHORITY, WAYLAND_DISPLAY... exported
#   start_gnome_portal                  # xdg-desktop-portal with GNOME's backends
#   grant_screenshots                   # the portal's Screenshot allowed without a dialog (lib.sh)
#   deny_screenshots                    # ... or refused without a dialog (lib.sh)
#   show_pattern X Y W H STRIPE #RRGGBB...  # known colours on the screen (lib.sh)
#   pointer_to X Y; click [BUTTON]; compositor_key KEYSYM  # the user's hand, through mutter
#   screen_colour X Y                   # the colour the shell shows there
#   shell_picking, shell_picker_settled X Y  # the state of the shell's own colour picker
# docs/testing-gnome-session.md tells what was measured in the session and what to mind.
# Everything is ended by PID with the rest of lib.sh's processes.

GNOME_SHELL=${GNOME_SHELL:-gnome-shell}
GNOME_PYTHON=/usr/bin/python3 # the system's, which has python3-gi
GNOME_LIBEXEC=/usr/libexec
GNOME_PORTAL_BACKENDS=/usr/share/xdg-desktop-portal/portals
for tool in "$GNOME_SHELL" Xwayland dbus-daemon dbus-send dbus-monitor dbus-update-activation-environment \
    xdpyinfo "$GNOME_PYTHON" "$GNOME_LIBEXEC/dconf-service" "$GNOME_LIBEXEC/xdg-desktop-portal" \
    "$GNOME_LIBEXEC/xdg-desktop-portal-gnome" "$GNOME_LIBEXEC/xdg-permission-store"; do
    command -v "$tool" >/dev/null || fatal "$tool is missing (scripts/ensure-packages test installs it)"
done
"$GNOME_PYTHON" -c 'import gi; gi.require_version("Gtk", "3.0"); gi.require_version("GdkPixbuf", "2.0")' 2>/dev/null ||
    fatal "python3-gi with GTK 3 is missing (scripts/ensure-packages test installs it)"

GNOME_DIR="$E2E_TMP/gnome"
GNOME_LOG="$E2E_TMP/gnome-shell.log"
GNOME_BUS_LOG="$E2E_TMP/gnome-bus.log" # dbus-monitor's view of the session bus, with times
BUS_LOG=$GNOME_BUS_LOG
GNOME_SHELL_PID=
REMOTE_PID=

# in_gnome_session <command...>: runs a command with the session's home, runtime and
# configuration directories and its buses. In the background it is the command itself (exec), so
# its PID is the command's.
in_gnome_session() {
    local exec_env=()
    [ "$BASH_SUBSHELL" -eq 0 ] || exec_env=(exec)
    "${exec_env[@]}" env HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/runtime" \
        XDG_CONFIG_HOME="$E2E_TMP/home/.config" XDG_DATA_HOME="$E2E_TMP/home/.local/share" \
        XDG_CACHE_HOME="$E2E_TMP/home/.cache" XDG_STATE_HOME="$E2E_TMP/home/.local/state" \
        DBUS_SESSION_BUS_ADDRESS="unix:path=$GNOME_DIR/session-bus" \
        DBUS_SYSTEM_BUS_ADDRESS="unix:path=$GNOME_DIR/system-bus" \
        XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_DESKTOP=gnome XDG_SESSION_TYPE=wayland "$@"
}

# session_name_owned <name>: whether the name has an owner on the session's bus.
session_name_owned() {
    in_gnome_session dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

# A bus of the session's own: everything allowed, no service activated (each service the session
# needs is started here, so that it is ended here too).
gnome_bus_config() { # <system|session> <socket>
    cat <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>$1</type>
  <listen>unix:path=$2</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
    <allow user="*"/>
  </policy>
</busconfig>
CONF
}

start_gnome_bus() { # <system|session>
    local socket="$GNOME_DIR/$1-bus"
    gnome_bus_config "$1" "$socket" >"$GNOME_DIR/$1-bus.conf"
    in_gnome_session dbus-daemon --config-file="$GNOME_DIR/$1-bus.conf" --nofork --nopidfile \
        >"$E2E_TMP/gnome-$1-bus.log" 2>&1 &
    E2E_PIDS+=("$!")
    wait_until 10 test -S "$socket" || fatal "the session's $1 bus did not start: $(cat "$E2E_TMP/gnome-$1-bus.log")"
}

# start_session_service <bus name> <command...>: a service on the session bus, awaited by its name.
start_session_service() {
    local name=$1
    shift
    in_gnome_session "$@" >"$E2E_TMP/${1##*/}.log" 2>&1 &
    E2E_PIDS+=("$!")
    wait_until 20 session_name_owned "$name" || fatal "${1##*/} did not take $name: $(cat "$E2E_TMP/${1##*/}.log")"
}

# The X display that mutter names in its log ("Using public X11 display :N, ...").
xwayland_display() {
    sed -nE 's/.*Using public X11 display (:[0-9]+).*/\1/p' "$GNOME_LOG" | head -n 1
}

xwayland_answers() {
    local display auth
    display=$(xwayland_display)
    auth=$(find "$E2E_TMP/runtime" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -n 1)
    [ -n "$display" ] && [ -n "$auth" ] && [ -S "/tmp/.X11-unix/X${display#:}" ] &&
        DISPLAY=$display XAUTHORITY=$auth xdpyinfo >/dev/null 2>&1
}

# shell_eval <JavaScript>: prints what org.gnome.Shell.Eval returns (the shell runs in unsafe
# mode); fails when the code threw.
shell_eval() {
    local reply
    reply=$(in_gnome_session dbus-send --session --print-reply=literal --dest=org.gnome.Shell /org/gnome/Shell \
        org.gnome.Shell.Eval "string:$1" 2>/dev/null) || return 1
    # "   boolean true\n   <result>"
    grep -q 'boolean true' <<<"$reply" || return 1
    sed -n '2,$p' <<<"$reply" | sed -E '1s/^ +//'
}

# The shell shows the desktop: the overview it starts in is hidden, and no modal dialog or grab
# of the shell's (a picker, say) is open.
shell_idle() {
    [ "$(shell_eval 'Main.overview.hide(); !Main.layoutManager._startingUp && !Main.overview.visible && Main.modalCount === 0')" == true ]
}

# The shell's own colour picker is open (a PickPixel of its screenshot code holds the modal grab).
shell_picking() {
    [ "$(shell_eval 'Main.modalCount > 0 && Main.uiGroup.get_children().some(a => a.constructor.name === "PickPixel" && a.visible)')" == true ]
}
shell_not_picking() { ! shell_picking; }

# shell_picker_settled <x> <y>: the shell's picker has taken the colour at x, y for its preview
# and takes no other. Its preview cursor is part of what it reads, and a click while a colour is
# still being read answers the one read before: a click is sent only once this holds.
shell_picker_settled() {
    [ "$(shell_eval "(() => {
        const p = Main.uiGroup.get_children().find(a => a.constructor.name === 'PickPixel' && a.visible);
        return !!p && !p._inPick && p._color !== null && p._previewCursor.visible &&
            Math.round(p._previewCursor.x) === $1 && Math.round(p._previewCursor.y) === $2;
    })()")" == true ]
}

# start_gnome_session [WIDTHxHEIGHT...]: the session on one virtual monitor of each size given
# (one of 1280x1024 unless told; mutter puts them side by side), returned once the shell shows the
# desktop and Xwayland answers. Exports DISPLAY, XAUTHORITY, WAYLAND_DISPLAY, XDG_SESSION_TYPE,
# XDG_CURRENT_DESKTOP and the buses' addresses; SCREEN_WIDTH and SCREEN_HEIGHT are the X screen's
# size.
start_gnome_session() {
    local sizes=("${@:-1280x1024}") size monitors=()
    for size in "${sizes[@]}"; do
        [[ $size =~ ^[0-9]+x[0-9]+$ ]] || fatal "start_gnome_session: not a size: $size"
        monitors+=(--virtual-monitor "$size")
    done
    mkdir -p "$GNOME_DIR" "$E2E_TMP/runtime" "$E2E_TMP/home/.config" "$E2E_TMP/home/.local/share" \
        "$E2E_TMP/home/.cache" "$E2E_TMP/home/.local/state"
    chmod 700 "$E2E_TMP/runtime"
    start_gnome_bus system
    start_gnome_bus session
    # The settings (GSettings through dconf) in the session's own configuration directory.
    start_session_service ca.desrt.dconf "$GNOME_LIBEXEC/dconf-service"
    # The whole session bus, with times: what the program, the portal and the shell said.
    in_gnome_session dbus-monitor --session >"$GNOME_BUS_LOG" 2>&1 &
    E2E_PIDS+=("$!")
    wait_until 10 grep -q NameAcquired "$GNOME_BUS_LOG" || fatal "dbus-monitor did not start on the session's bus"

    local wayland
    wayland=tavrin-wayland-$$
    (
        unset DISPLAY WAYLAND_DISPLAY XAUTHORITY
        in_gnome_session "$GNOME_SHELL" --headless --wayland "${monitors[@]}" \
            --wayland-display "$wayland" --unsafe-mode
    ) >"$GNOME_LOG" 2>&1 &
    GNOME_SHELL_PID=$!
    E2E_PIDS+=("$GNOME_SHELL_PID")
    local name
    for name in org.gnome.Shell org.gnome.Mutter.RemoteDesktop org.gnome.Shell.Screenshot; do
        if ! wait_until 60 session_name_owned "$name"; then
            tail -n 30 "$GNOME_LOG" >&2
            fatal "gnome-shell did not take $name on the session's bus"
        fi
    done
    if ! wait_until 30 xwayland_answers; then
        tail -n 30 "$GNOME_LOG" >&2
        fatal "gnome-shell's Xwayland did not answer"
    fi
    DISPLAY=$(xwayland_display)
    XAUTHORITY=$(find "$E2E_TMP/runtime" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -n 1)
    export DISPLAY XAUTHORITY WAYLAND_DISPLAY=$wayland XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME
    # shellcheck disable=SC2034 # read by lib.sh and the test scripts
    read -r SCREEN_WIDTH SCREEN_HEIGHT < <(xdpyinfo 2>/dev/null |
        sed -nE 's/^ *dimensions: *([0-9]+)x([0-9]+) pixels.*/\1 \2/p' | head -n 1)
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$GNOME_DIR/session-bus"
    export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$GNOME_DIR/system-bus"
    # What a session's start gives the services that the bus would start.
    in_gnome_session dbus-update-activation-environment DISPLAY XAUTHORITY WAYLAND_DISPLAY \
        XDG_CURRENT_DESKTOP XDG_SESSION_TYPE XDG_RUNTIME_DIR ||
        fatal "dbus-update-activation-environment failed"
    if ! wait_until 30 shell_idle; then
        tail -n 30 "$GNOME_LOG" >&2
        fatal "gnome-shell did not leave its overview"
    fi
    start_gnome_remote
}

# start_gnome_portal: the desktop portal as GNOME has it: xdg-desktop-portal with the backends of
# xdg-desktop-portal-gnome and of the shell (Access, its permission dialogs), and the permission
# store, which keeps its answers in the session's home.
start_gnome_portal() {
    local portals="$GNOME_DIR/portals"
    mkdir -p "$portals"
    cp "$GNOME_PORTAL_BACKENDS/gnome.portal" "$GNOME_PORTAL_BACKENDS/gnome-shell.portal" "$portals/" ||
        fatal "GNOME's portal backends are missing in $GNOME_PORTAL_BACKENDS"
    start_session_service org.freedesktop.impl.portal.PermissionStore "$GNOME_LIBEXEC/xdg-permission-store" --replace
    start_session_service org.freedesktop.impl.portal.desktop.gnome "$GNOME_LIBEXEC/xdg-desktop-portal-gnome" --replace
    start_session_service org.freedesktop.portal.Desktop env XDG_DESKTOP_PORTAL_DIR="$portals" \
        "$GNOME_LIBEXEC/xdg-desktop-portal" --replace
}

# ---------------------------------------------------------------------------------------------
# The user's hand: gnome_remote.py, one remote-desktop session for the whole run

start_gnome_remote() {
    coproc GNOME_REMOTE { in_gnome_session "$GNOME_PYTHON" "$(dirname "${BASH_SOURCE[0]}")/gnome_remote.py" 2>"$E2E_TMP/gnome-remote.err"; }
    REMOTE_PID=$GNOME_REMOTE_PID
    E2E_PIDS+=("$REMOTE_PID")
    local line=
    read -r -t 30 line <&"${GNOME_REMOTE[0]}"
    [ "$line" == ready ] || fatal "the remote-desktop session did not start: $line $(cat "$E2E_TMP/gnome-remote.err")"
}

# remote <command...>: one command of gnome_remote.py; REMOTE_ANSWER holds what followed "ok", or
# the reason it failed (returning 1).
remote() {
    local line=
    echo "$*" >&"${GNOME_REMOTE[1]}"
    if ! read -r -t 60 line <&"${GNOME_REMOTE[0]}"; then
        REMOTE_ANSWER="no answer to \"$*\" ($(tail -n 3 "$E2E_TMP/gnome-remote.err"))"
        return 1
    fi
    case $line in
    ok*) REMOTE_ANSWER=${line#ok} REMOTE_ANSWER=${REMOTE_ANSWER# } ;;
    *) REMOTE_ANSWER=${line#FAIL } && return 1 ;;
    esac
}

# pointer_to <x> <y>: the compositor's pointer there (X root coordinates at scale 1).
pointer_to() {
    remote move "$1" "$2" || { fail "the pointer did not move to $1,$2: $REMOTE_ANSWER"; return 1; }
}

# click [BUTTON]: a click of the left button (or of the evdev code given) where the pointer is.
click() {
    remote click "${1:-0x110}" || { fail "no click: $REMOTE_ANSWER"; return 1; }
}

# compositor_key <keysym>: a key as the keyboard gives it, to whatever the compositor gives keys.
compositor_key() {
    remote key "$1" || { fail "no key $1: $REMOTE_ANSWER"; return 1; }
}

# screen_colour <x> <y>: prints the colour the shell shows at the pixel, "#RRGGBB".
screen_colour() {
    remote colour "$1" "$2" && echo "$REMOTE_ANSWER"
}
