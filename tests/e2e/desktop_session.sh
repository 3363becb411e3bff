# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# What every real desktop session of the end-to-end tests has, whichever its compositor: a system
# and a session bus of its own, a home, runtime and configuration directory of its own (nothing of
# the machine's user is read or written), the session bus logged with times, and known colours on
# the screen. gnome_session.sh and kwin_session.sh source it, with SESSION_DESKTOP (the value of
# XDG_CURRENT_DESKTOP: GNOME, KDE) and SESSION_DESKTOP_NAME (of XDG_SESSION_DESKTOP) set first;
# each of them defines screen_colour, the colour its compositor shows at a pixel.
#
#   in_session <command...>              # a command with the session's directories and buses
#   session_name_owned NAME              # the name has an owner on the session bus
#   start_session_bus system|session     # a bus of the session's own (no service activated)
#   start_session_service NAME COMMAND...  # a service, awaited by its bus name
#   start_session_monitor                # dbus-monitor's view of the session bus in SESSION_BUS_LOG
#   show_pattern X Y W H STRIPE #RRGGBB...  # known colours on the screen

: "${SESSION_DESKTOP:?set by the file of the session}" "${SESSION_DESKTOP_NAME:?set by the file of the session}"
SESSION_PYTHON=/usr/bin/python3 # the system's, which has python3-gi
SESSION_DIR="$E2E_TMP/session"
SESSION_BUS_LOG="$E2E_TMP/session-bus.log" # dbus-monitor's view of the session bus, with times
PATTERN_PID=
PATTERN_WIN=
for tool in dbus-daemon dbus-send dbus-monitor xdpyinfo "$SESSION_PYTHON"; do
    command -v "$tool" >/dev/null || fatal "$tool is missing (scripts/ensure-packages test installs it)"
done

# in_session <command...>: runs a command with the session's home, runtime and configuration
# directories and its buses. In the background it is the command itself (exec), so its PID is the
# command's.
in_session() {
    local exec_env=()
    [ "$BASH_SUBSHELL" -eq 0 ] || exec_env=(exec)
    "${exec_env[@]}" env HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/runtime" \
        XDG_CONFIG_HOME="$E2E_TMP/home/.config" XDG_DATA_HOME="$E2E_TMP/home/.local/share" \
        XDG_CACHE_HOME="$E2E_TMP/home/.cache" XDG_STATE_HOME="$E2E_TMP/home/.local/state" \
        DBUS_SESSION_BUS_ADDRESS="unix:path=$SESSION_DIR/session-bus" \
        DBUS_SYSTEM_BUS_ADDRESS="unix:path=$SESSION_DIR/system-bus" \
        XDG_CURRENT_DESKTOP="$SESSION_DESKTOP" XDG_SESSION_DESKTOP="$SESSION_DESKTOP_NAME" \
        XDG_SESSION_TYPE=wayland "$@"
}

# session_name_owned <name>: whether the name has an owner on the session's bus.
session_name_owned() {
    in_session dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

# The session's directories, made once.
make_session_dirs() {
    mkdir -p "$SESSION_DIR" "$E2E_TMP/runtime" "$E2E_TMP/home/.config" "$E2E_TMP/home/.local/share" \
        "$E2E_TMP/home/.cache" "$E2E_TMP/home/.local/state"
    chmod 700 "$E2E_TMP/runtime"
}

# A bus of the session's own: everything allowed, no service activated (each service the session
# needs is started here, so that it is ended here too).
session_bus_config() { # <system|session> <socket>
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

start_session_bus() { # <system|session>
    local socket="$SESSION_DIR/$1-bus"
    make_session_dirs
    session_bus_config "$1" "$socket" >"$SESSION_DIR/$1-bus.conf"
    in_session dbus-daemon --config-file="$SESSION_DIR/$1-bus.conf" --nofork --nopidfile \
        >"$E2E_TMP/session-$1-bus.log" 2>&1 &
    E2E_PIDS+=("$!")
    wait_until 10 test -S "$socket" || fatal "the session's $1 bus did not start: $(cat "$E2E_TMP/session-$1-bus.log")"
}

# start_session_service <bus name> <command...>: a service on the session bus, awaited by its name.
start_session_service() {
    local name=$1
    shift
    in_session "$@" >"$E2E_TMP/${1##*/}.log" 2>&1 &
    E2E_PIDS+=("$!")
    wait_until 20 session_name_owned "$name" || fatal "${1##*/} did not take $name: $(cat "$E2E_TMP/${1##*/}.log")"
}

# The whole session bus, with times: what the program, the portal and the compositor said.
start_session_monitor() {
    in_session dbus-monitor --session >"$SESSION_BUS_LOG" 2>&1 &
    E2E_PIDS+=("$!")
    wait_until 10 grep -q NameAcquired "$SESSION_BUS_LOG" || fatal "dbus-monitor did not start on the session's bus"
}

screen_colour_is() { [ "$(screen_colour "$1" "$2")" == "$3" ]; }

# ---------------------------------------------------------------------------------------------
# Known colours on the screen

# show_pattern <x> <y> <width> <height> <stripe> <#RRGGBB>...: an override-redirect X window of
# vertical stripes, each <stripe> pixels wide, in the colours given, in turn; returns once the
# compositor shows its first and last column. Sets PATTERN_WIN and PATTERN_PID (of the one shown
# last: several may be shown, the later above the earlier).
show_pattern() {
    local out err
    out=$(mktemp "$E2E_TMP/pattern.XXXXXX")
    err=$out.err
    GDK_BACKEND=x11 NO_AT_BRIDGE=1 "$SESSION_PYTHON" "$(dirname "${BASH_SOURCE[0]}")/colour_pattern.py" "$@" >"$out" 2>"$err" &
    PATTERN_PID=$!
    E2E_PIDS+=("$PATTERN_PID")
    wait_until 15 grep -q '^drawn ' "$out" || fatal "the pattern window did not appear: $(cat "$err")"
    # shellcheck disable=SC2034 # for the test scripts
    PATTERN_WIN=$(sed -nE 's/^drawn (0x[0-9a-f]+)/\1/p' "$out")
    local x=$1 y=$2 width=$3 stripe=$5 colours=("${@:6}")
    local last=$((x + width - 1)) last_colour=${colours[$(((width - 1) / stripe % ($# - 5)))]}
    if ! wait_until 10 screen_colour_is "$x" "$y" "${colours[0]}" ||
        ! wait_until 10 screen_colour_is "$last" "$y" "$last_colour"; then
        fatal "the compositor does not show the pattern: $(screen_colour "$x" "$y") at $x,$y, $(screen_colour "$last" "$y") at $last,$y"
    fi
}
