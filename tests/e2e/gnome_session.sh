# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# A real GNOME Wayland session for the end-to-end tests, without a screen: gnome-shell headless on
# virtual monitors, with Xwayland, on a system and a session bus of its own, in a home, runtime
# and configuration directory of its own (nothing of the machine's user is read or written). The
# program runs in it as an X11 client of Xwayland, as it runs in a user's GNOME session.
#
# Usage, after lib.sh (desktop_session.sh, which it sources, has the rest: in_session,
# show_pattern...):
#   source "$(dirname "$0")/gnome_session.sh"
#   start_gnome_session [WxH...]        # DISPLAY, XAUTHORITY, WAYLAND_DISPLAY... exported
#   scale_monitors SCALE                # every monitor scaled, the X screen its logical size
#   start_gnome_portal                  # xdg-desktop-portal with GNOME's backends
#   grant_screenshots                   # the portal's Screenshot allowed without a dialog
#   deny_screenshots                    # ... or refused without a dialog
#   show_pattern X Y W H STRIPE #RRGGBB...  # known colours on the screen
#   pointer_to X Y; click [BUTTON]; compositor_key KEYSYM  # the user's hand, through mutter
#   screen_colour X Y                   # the colour the shell shows there
#   shell_picking, shell_picker_settled X Y  # the state of the shell's own colour picker
# docs/testing-gnome-session.md tells what was measured in the session and what to mind.
# Everything is ended by PID with the rest of lib.sh's processes.

SESSION_DESKTOP=GNOME
SESSION_DESKTOP_NAME=gnome
# shellcheck source=desktop_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop_session.sh"

GNOME_SHELL=${GNOME_SHELL:-gnome-shell}
GNOME_LIBEXEC=/usr/libexec
GNOME_PORTAL_BACKENDS=/usr/share/xdg-desktop-portal/portals
for tool in "$GNOME_SHELL" Xwayland gsettings dbus-update-activation-environment "$GNOME_LIBEXEC/dconf-service" \
    "$GNOME_LIBEXEC/xdg-desktop-portal" "$GNOME_LIBEXEC/xdg-desktop-portal-gnome" "$GNOME_LIBEXEC/xdg-permission-store"; do
    command -v "$tool" >/dev/null || fatal "$tool is missing (scripts/ensure-packages test installs it)"
done
"$SESSION_PYTHON" -c 'import gi; gi.require_version("Gtk", "3.0"); gi.require_version("GdkPixbuf", "2.0")' 2>/dev/null ||
    fatal "python3-gi with GTK 3 is missing (scripts/ensure-packages test installs it)"

# Where they are is in the report of a test that hangs.
watchdog_stacks_of "${GNOME_SHELL##*/}" Xwayland xdg-desktop-portal xdg-desktop-portal-gnome

GNOME_LOG="$E2E_TMP/gnome-shell.log"
GNOME_SHELL_PID=
REMOTE_PID=

# ---------------------------------------------------------------------------------------------
# The shell as in a systemd user unit, as in a user's GNOME session
#
# gnome-shell 43 asks systemd's user manager about its units only when it runs in a user unit
# (sd_pid_get_user_unit). Outside one it starts ibus-daemon itself, at its start and again once
# Xwayland is up, with GLib.spawn_async and a JavaScript child_setup: run in the forked child of a
# process of some forty threads, that can wait there for ever for a lock that another thread held
# at the fork, and the shell with it (docs/testing-gnome-session.md). In a user's session systemd
# starts IBus, and the shell does not fork for it. So the shell is told that it runs in a user unit
# (shell_user_unit.c, preloaded into it alone), and systemd_manager.py answers for the user
# manager on the session's bus. Nothing of the machine's (its cgroups, its systemd) is touched.
GNOME_SHELL_PRELOAD="$E2E_TMP/shell_user_unit.so"
build_shell_preload() {
    cc -shared -fPIC -O2 -o "$GNOME_SHELL_PRELOAD" "$(dirname "${BASH_SOURCE[0]}")/shell_user_unit.c" -ldl \
        2>"$GNOME_SHELL_PRELOAD.log" || fatal "shell_user_unit.c did not build: $(cat "$GNOME_SHELL_PRELOAD.log")"
}

# The X display that mutter names in its log ("Using public X11 display :N, ...").
xwayland_display() {
    sed -nE 's/.*Using public X11 display (:[0-9]+).*/\1/p' "$GNOME_LOG" | head -n 1
}

# (An X client connecting while Xwayland does not answer would wait there for ever: each try is
# given 20 seconds, for an Xwayland still starting on a loaded machine.)
xwayland_answers() {
    local display auth
    display=$(xwayland_display)
    auth=$(find "$E2E_TMP/runtime" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -n 1)
    [ -n "$display" ] && [ -n "$auth" ] && [ -S "/tmp/.X11-unix/X${display#:}" ] &&
        DISPLAY=$display XAUTHORITY=$auth timeout 20 xdpyinfo >/dev/null 2>&1
}

# The shell's children that are still copies of the shell: forked, their program not yet run.
shell_forks() {
    local pid
    for pid in $(pgrep -P "$GNOME_SHELL_PID"); do
        [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" == "$(readlink "/proc/$GNOME_SHELL_PID/exe" 2>/dev/null)" ] &&
            echo "$pid"
    done
}

# What Xwayland is doing, for the message of a start in which it did not answer: the display and
# cookie mutter named, what an X client is told there, and where the shell and its children
# (Xwayland among them) are.
xwayland_state() {
    local display auth pid forks
    display=$(xwayland_display)
    auth=$(find "$E2E_TMP/runtime" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -n 1)
    echo "Xwayland: display '${display}', cookie '${auth}', socket $(ls -l "/tmp/.X11-unix/X${display#:}" 2>&1)"
    echo "xdpyinfo there: $(DISPLAY=$display XAUTHORITY=$auth timeout 10 xdpyinfo 2>&1 >/dev/null | head -n 3; echo "status ${PIPESTATUS[0]}")"
    # The shell's children too: a child forked that has not yet run its program holds the shell
    # in g_spawn_async.
    for pid in "$GNOME_SHELL_PID" $(pgrep -P "$GNOME_SHELL_PID"); do
        ps -o pid,stat,etime,wchan:28,args -p "$pid" | cut -c 1-200
        program_stacks "$pid" 40
    done
    forks=$(shell_forks)
    [ -n "$forks" ] || return 0
    # gnome-shell 43 starts ibus-daemon with GLib.spawn_async and a JavaScript child_setup; that
    # function runs in the forked child and waits there for ever for a lock (GType's, say) that
    # another thread of the shell held when it forked. Where the shell's JavaScript is then, from
    # its log (docs/testing-gnome-session.md).
    echo "the shell's forks that never ran their program: $forks"
    if command -v gdb >/dev/null; then
        local before
        before=$(wc -l <"$GNOME_LOG")
        timeout 40 gdb -p "$GNOME_SHELL_PID" -batch -nx -ex 'set debuginfod enabled off' \
            -ex 'call (void) gjs_dumpstack()' >/dev/null 2>&1
        echo "the shell's JavaScript stack: $(sed -n "$((before + 1)),\$p" "$GNOME_LOG" | grep -E '^#[0-9]' | paste -sd ';' -)"
    fi
}

# shell_eval <JavaScript>: prints what org.gnome.Shell.Eval returns (the shell runs in unsafe
# mode); fails when the code threw.
shell_eval() {
    local reply
    reply=$(in_session dbus-send --session --print-reply=literal --dest=org.gnome.Shell /org/gnome/Shell \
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
    start_session_bus system
    start_session_bus session
    # The settings (GSettings through dconf) in the session's own configuration directory.
    start_session_service ca.desrt.dconf "$GNOME_LIBEXEC/dconf-service"
    start_session_monitor
    build_shell_preload
    start_session_service org.freedesktop.systemd1 "$SESSION_PYTHON" "$(dirname "${BASH_SOURCE[0]}")/systemd_manager.py" \
        org.freedesktop.IBus.session.GNOME.service

    local wayland
    wayland=tavrin-wayland-$$
    (
        unset DISPLAY WAYLAND_DISPLAY XAUTHORITY
        in_session LD_PRELOAD="$GNOME_SHELL_PRELOAD" "$GNOME_SHELL" --headless --wayland "${monitors[@]}" \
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
    if ! wait_until 60 xwayland_answers; then
        tail -n 30 "$GNOME_LOG" >&2
        xwayland_state >&2
        # Such a fork outlives the shell: it never ends by itself.
        local fork
        for fork in $(shell_forks); do kill -KILL "$fork" 2>/dev/null; done
        fatal "gnome-shell's Xwayland did not answer"
    fi
    DISPLAY=$(xwayland_display)
    XAUTHORITY=$(find "$E2E_TMP/runtime" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -n 1)
    export DISPLAY XAUTHORITY WAYLAND_DISPLAY=$wayland XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME
    # shellcheck disable=SC2034 # read by lib.sh and the test scripts
    read -r SCREEN_WIDTH SCREEN_HEIGHT < <(xdpyinfo 2>/dev/null |
        sed -nE 's/^ *dimensions: *([0-9]+)x([0-9]+) pixels.*/\1 \2/p' | head -n 1)
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$SESSION_DIR/session-bus"
    export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$SESSION_DIR/system-bus"
    # What a session's start gives the services that the bus would start.
    in_session dbus-update-activation-environment DISPLAY XAUTHORITY WAYLAND_DISPLAY \
        XDG_CURRENT_DESKTOP XDG_SESSION_TYPE XDG_RUNTIME_DIR ||
        fatal "dbus-update-activation-environment failed"
    if ! wait_until 30 shell_idle; then
        tail -n 30 "$GNOME_LOG" >&2
        fatal "gnome-shell did not leave its overview"
    fi
    start_gnome_remote
}

# The X screen's size, "WIDTH HEIGHT".
x_screen_size() {
    xdpyinfo 2>/dev/null | sed -nE 's/^ *dimensions: *([0-9]+)x([0-9]+) pixels.*/\1 \2/p' | head -n 1
}

# scale_monitors <scale>: every monitor at that scale, side by side, in mutter's layout of logical
# monitors (the experimental feature "scale-monitor-framebuffer"). Xwayland's screen is then the
# logical layout, and the shell's picture of the screens that layout at the highest scale. Returns
# once the X screen has its new size, in SCREEN_WIDTH and SCREEN_HEIGHT.
scale_monitors() {
    local display before
    display=$(dirname "${BASH_SOURCE[0]}")/gnome_display.py
    before=$(x_screen_size)
    in_session gsettings set org.gnome.mutter experimental-features "['scale-monitor-framebuffer']" ||
        fatal "gsettings did not set mutter's experimental features"
    # shellcheck disable=SC2317 # called through wait_until
    logical_layout() { [ "$(in_session "$SESSION_PYTHON" "$display" layout-mode)" == 1 ]; }
    wait_until 10 logical_layout || fatal "mutter did not take the layout of logical monitors"
    in_session "$SESSION_PYTHON" "$display" scale "$1" || fatal "mutter did not scale the monitors by $1"
    # shellcheck disable=SC2317 # called through wait_until
    screen_resized() { [ "$(x_screen_size)" != "$before" ]; }
    wait_until 10 screen_resized || fatal "the X screen kept its size $before at scale $1"
    # shellcheck disable=SC2034 # read by lib.sh and the test scripts
    read -r SCREEN_WIDTH SCREEN_HEIGHT < <(x_screen_size)
}

# start_gnome_portal: the desktop portal as GNOME has it: xdg-desktop-portal with the backends of
# xdg-desktop-portal-gnome and of the shell (Access, its permission dialogs), and the permission
# store, which keeps its answers in the session's home.
start_gnome_portal() {
    local portals="$SESSION_DIR/portals"
    mkdir -p "$portals"
    cp "$GNOME_PORTAL_BACKENDS/gnome.portal" "$GNOME_PORTAL_BACKENDS/gnome-shell.portal" "$portals/" ||
        fatal "GNOME's portal backends are missing in $GNOME_PORTAL_BACKENDS"
    start_session_service org.freedesktop.impl.portal.PermissionStore "$GNOME_LIBEXEC/xdg-permission-store" --replace
    start_session_service org.freedesktop.impl.portal.desktop.gnome "$GNOME_LIBEXEC/xdg-desktop-portal-gnome" --replace
    start_session_service org.freedesktop.portal.Desktop env XDG_DESKTOP_PORTAL_DIR="$portals" \
        "$GNOME_LIBEXEC/xdg-desktop-portal" --replace
}

# screenshot_permission <yes|no>: the answer that GNOME's dialog "Allow Applications to Take
# Screenshots?" would store for unsandboxed programs ("Allow" or "Deny"), given beforehand in the
# permission store: a non-interactive Screenshot then shows no dialog, and is taken or refused
# (response 2) at once.
screenshot_permission() {
    in_session dbus-send --session --print-reply --dest=org.freedesktop.impl.portal.PermissionStore \
        /org/freedesktop/impl/portal/PermissionStore org.freedesktop.impl.portal.PermissionStore.SetPermission \
        string:screenshot boolean:true string:screenshot string: "array:string:$1" >/dev/null ||
        fatal "the permission store did not take the screenshot permission"
}
grant_screenshots() { screenshot_permission yes; }
deny_screenshots() { screenshot_permission no; }

# ---------------------------------------------------------------------------------------------
# The user's hand: gnome_remote.py, one remote-desktop session for the whole run

start_gnome_remote() {
    coproc GNOME_REMOTE { in_session "$SESSION_PYTHON" "$(dirname "${BASH_SOURCE[0]}")/gnome_remote.py" 2>"$E2E_TMP/gnome-remote.err"; }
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
