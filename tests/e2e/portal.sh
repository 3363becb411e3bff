# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# The desktop portal for a test, sourced after lib.sh: the real xdg-desktop-portal on a private
# session bus, with the test backends that xdg-desktop-portal-tests ships standing in for a
# desktop's. Their keyfiles in PORTAL_DATA (the portal's XDG_DATA_HOME) choose the answers; the bus
# activates only the portal's own helpers (permission store, documents) from the tests' service
# files, nothing of the user's session. dbus-monitor writes everything said on the bus, method
# calls and signals alike, to MONITOR_LOG.
#
# Usage:
#   source "$(dirname "$0")/portal.sh"
#   start_portal_bus             # the bus, dbus-monitor and the test backends (BACKENDS_PID)
#   start_portal [portals dir]   # xdg-desktop-portal reading its backends there (PORTAL_PID)
#   stop_portal
#   bus_env <command...>         # a command on the bus, with the portal's settings
#   portal_alive                 # a check: the portal still runs; if it crashed, its stacks
#   portal_stopped               # a wait: the portal stopped (SIGSTOP), its name still its own

PORTAL=/usr/libexec/xdg-desktop-portal
TESTS=/usr/libexec/installed-tests/xdg-desktop-portal
BACKENDS=$TESTS/test-backends

for tool in dbus-daemon dbus-send dbus-monitor "$PORTAL" "$BACKENDS"; do
    command -v "$tool" >/dev/null || fatal "$tool is missing (scripts/ensure-packages test installs it)"
done
watchdog_stacks_of "${PORTAL##*/}" "${BACKENDS##*/}"

BUS_SOCKET="$E2E_TMP/session-bus"
BUS="unix:path=$BUS_SOCKET"
PORTAL_DATA="$E2E_TMP/portal-data"
MONITOR_LOG="$E2E_TMP/monitor.log"
PORTAL_PID=
BACKENDS_PID=
mkdir -p "$PORTAL_DATA"

cat >"$E2E_TMP/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>$BUS</listen>
  <servicedir>$TESTS/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF

# bus_env <command...>: runs the command on the private bus, with the portal's settings and a home
# and runtime directory of the test's own (where the document portal, which the bus starts, mounts
# its file system). In the background it is the command itself, so its PID is the command's.
bus_env() {
    local exec_env=()
    [ "$BASH_SUBSHELL" -eq 0 ] || exec_env=(exec)
    "${exec_env[@]}" env DBUS_SESSION_BUS_ADDRESS="$BUS" XDG_DATA_HOME="$PORTAL_DATA" \
        XDG_RUNTIME_DIR="$E2E_TMP/runtime" HOME="$E2E_TMP/home" XDG_CURRENT_DESKTOP=test "$@"
}

# shellcheck disable=SC2317 # called through wait_until
name_owned() {
    bus_env dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}
# shellcheck disable=SC2317 # called through wait_until
name_free() { ! name_owned "$1"; }
# The process ID of the connection that owns the name, as the bus knows it; nothing when none does.
name_owner_pid() {
    bus_env dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetConnectionUnixProcessID "string:$1" 2>/dev/null | sed -nE 's/^ *uint32 ([0-9]+)$/\1/p'
}
# The portal started last owns the portal's name, and its start is over: its main loop answers a
# property of the Email portal (which every set of backends here has). The name comes before the
# start is over; a portal stopped before that would be stopped halfway through its own calls.
# shellcheck disable=SC2317 # called through wait_until
portal_started() {
    [ "$(name_owner_pid org.freedesktop.portal.Desktop)" == "$PORTAL_PID" ] &&
        bus_env dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop \
            /org/freedesktop/portal/desktop org.freedesktop.DBus.Properties.Get \
            string:org.freedesktop.portal.Email string:version >/dev/null 2>&1
}
# The portal is stopped (kill -STOP stops it a moment after kill has returned) and still owns its
# name: it takes calls and answers none.
# shellcheck disable=SC2317 # called through wait_until
portal_stopped() {
    [ "$(sed -E 's/^.*\) (.).*$/\1/' "/proc/$PORTAL_PID/stat" 2>/dev/null)" == T ] &&
        [ "$(name_owner_pid org.freedesktop.portal.Desktop)" == "$PORTAL_PID" ]
}
# portal_alive: the portal started last still runs. One that has ended is waited for, and what
# ended it said on standard output, with its stacks where it left a core file (the portal runs in
# the test's directory with no limit on core files, where the system writes them there).
portal_alive() {
    is_running "$PORTAL_PID" && return 0
    local status core
    wait "$PORTAL_PID" 2>/dev/null
    status=$?
    if [ "$status" -gt 128 ]; then
        echo "xdg-desktop-portal ($PORTAL_PID) ended by signal $((status - 128)); it said: $(tail -n 5 "$E2E_TMP/portal.log")"
    else
        echo "xdg-desktop-portal ($PORTAL_PID) ended with status $status; it said: $(tail -n 5 "$E2E_TMP/portal.log")"
    fi
    for core in "$E2E_TMP"/portal-cwd/core*; do
        if [ ! -f "$core" ] || ! command -v gdb >/dev/null; then continue; fi
        echo "its stacks ($core):"
        timeout 60 gdb -batch -nx -ex 'set debuginfod enabled off' -ex 'thread apply all bt 30' "$PORTAL" "$core" \
            2>/dev/null | grep -E '^(Thread|#)' | sed 's/^/    /'
    done
    return 1
}

start_portal_bus() {
    bus_env dbus-daemon --config-file="$E2E_TMP/session.conf" --nofork --nopidfile >"$E2E_TMP/dbus.log" 2>&1 &
    E2E_PIDS+=("$!")
    wait_until 10 test -S "$BUS_SOCKET" || fatal "the private session bus did not start: $(cat "$E2E_TMP/dbus.log")"
    bus_env dbus-monitor --session >"$MONITOR_LOG" 2>&1 &
    E2E_PIDS+=("$!")
    wait_until 10 grep -q NameAcquired "$MONITOR_LOG" || fatal "dbus-monitor did not start"
    bus_env "$BACKENDS" >"$E2E_TMP/backends.log" 2>&1 &
    BACKENDS_PID=$!
    E2E_PIDS+=("$BACKENDS_PID")
    wait_until 10 name_owned org.freedesktop.impl.portal.Test ||
        fatal "the portal's test backends did not start: $(cat "$E2E_TMP/backends.log")"
}

# start_portal [portals directory]: the portal's front end, reading its backends from there (the
# test backends' own directory unless given).
start_portal() {
    mkdir -p "$E2E_TMP/portal-cwd"
    (
        cd "$E2E_TMP/portal-cwd" && { ulimit -c unlimited 2>/dev/null || true; }
        bus_env XDG_DESKTOP_PORTAL_DIR="${1:-$TESTS/portals}" "$PORTAL" --replace >"$E2E_TMP/portal.log" 2>&1
    ) &
    PORTAL_PID=$!
    E2E_PIDS+=("$PORTAL_PID")
    wait_until 20 portal_started || { portal_alive; fatal "xdg-desktop-portal did not start: $(cat "$E2E_TMP/portal.log")"; }
}

stop_portal() {
    if [ -n "$PORTAL_PID" ] && is_running "$PORTAL_PID"; then
        kill -TERM "$PORTAL_PID" 2>/dev/null
        wait_exit "$PORTAL_PID" 5 || kill -KILL "$PORTAL_PID" 2>/dev/null
    fi
    wait_until 10 name_free org.freedesktop.portal.Desktop || fatal "the portal's name stayed on the bus"
    PORTAL_PID=
}
