# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Shared harness of the end-to-end tests: the real tavrin binary on its own Xvfb screen with the
# openbox window manager (or KWin or mutter), driven with xdotool and read back with xwininfo, xprop
# and xclip.
#
# Usage in a test script (run as `bash test_x.sh /path/to/tavrin`):
#   source "$(dirname "$0")/lib.sh" "${1:-}"
#   start_display [openbox|kwin|mutter]  # Xvfb + the window manager, DISPLAY exported
#   start_main [NAME=value|-u NAME]...   # the program, its main window shown and active
#   ...checks with assert_* / wait_clipboard...
#   finish                         # prints "N passed, M failed", exits non-zero on a failure
#
# Every wait polls with a timeout; nothing sleeps for long. Everything started here is ended by
# PID when the script exits, however it exits.

set -uo pipefail

TAVRIN=${1:-}
if [ -z "$TAVRIN" ] || [ ! -x "$TAVRIN" ]; then
    echo "usage: $0 /path/to/tavrin" >&2
    exit 2
fi
TAVRIN=$(realpath "$TAVRIN")

for tool in Xvfb openbox xdotool xclip xprop xwininfo xev wmctrl; do
    if ! command -v "$tool" >/dev/null; then
        echo "FATAL: $tool is missing (scripts/ensure-packages test installs it)" >&2
        exit 2
    fi
done

E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-e2e.XXXXXX")

# Nothing of the user's or of the desktop session the tests are started from: a home and XDG
# directories of the test's own (no settings, caches or data of the user's), and none of the
# variables through which a desktop chooses the toolkit's theme, style, input method or
# accessibility bus. The machine's installed data (fonts, locales, icons under /usr/share) stays.
mkdir -p "$E2E_TMP/home/.config" "$E2E_TMP/home/.local/share" "$E2E_TMP/home/.local/state" "$E2E_TMP/home/.cache"
export HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/home/.config" XDG_DATA_HOME="$E2E_TMP/home/.local/share"
export XDG_STATE_HOME="$E2E_TMP/home/.local/state" XDG_CACHE_HOME="$E2E_TMP/home/.cache"
# The runtime directory too (the accessibility bus launcher puts its bus's socket there).
mkdir -p "$E2E_TMP/runtime" && chmod 700 "$E2E_TMP/runtime"
export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
unset XDG_CONFIG_DIRS XDG_DATA_DIRS XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION \
    GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION KDE_SESSION_VERSION QT_QPA_PLATFORMTHEME \
    QT_STYLE_OVERRIDE QT_QUICK_CONTROLS_STYLE QT_FONT_DPI QT_ACCESSIBILITY \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON GTK_THEME GTK_MODULES GTK3_MODULES GTK_IM_MODULE QT_IM_MODULE \
    XMODIFIERS XCURSOR_THEME XCURSOR_SIZE AT_SPI_BUS_ADDRESS NO_AT_BRIDGE SESSION_MANAGER LOCPATH \
    XAUTHORITY XDG_SESSION_TYPE WAYLAND_DISPLAY
# No session bus but those the test starts: a program given none would reach the user's desktop
# session, or with DISPLAY set have libdbus start one through X11 that outlives the test.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_TMP/no-session-bus"
E2E_PIDS=()       # every background process started here, ended in cleanup
E2E_PASSED=0
E2E_FAILED=0
SCREEN_WIDTH=1024
SCREEN_HEIGHT=768
SCREEN_DEPTH=24 # bits a pixel of the screen that start_display starts
TAVRIN_PID=
WM_PID=
E2E_DISPLAY_FIRST=0
TAVRIN_RUN=0
TAVRIN_LAUNCHER=() # a command that start_tavrin runs the program through (prlimit, say)
TAVRIN_ARGS=()     # the program's command-line arguments for start_tavrin
TAVRIN_STDOUT=     # where the program's standard output goes instead of TAVRIN_OUT (/dev/full, say)
MAIN_WIN=

# True when the program is a sanitizer build (linked with AddressSanitizer's runtime). ldd's list is
# read whole: `ldd | grep -q` fails now and then under pipefail, when grep has found the line and
# gone before ldd has written the rest (SIGPIPE).
sanitized_build() { [[ $(ldd "$TAVRIN" 2>/dev/null) == *libasan.so* ]]; }

# ---------------------------------------------------------------------------------------------
# Results

pass() {
    E2E_PASSED=$((E2E_PASSED + 1))
    echo "ok: $*"
    printf '%s\n' "ok: $*" >"$E2E_TMP/last-check"
}

fail() {
    E2E_FAILED=$((E2E_FAILED + 1))
    echo "FAIL: $*"
    printf '%s\n' "FAIL: $*" >"$E2E_TMP/last-check"
}

# Ends the script at once: for failures after which the rest cannot run meaningfully.
fatal() {
    fail "$*"
    finish
}

assert_eq() { # <description> <expected> <actual>
    if [ "$2" == "$3" ]; then pass "$1"; else fail "$1: expected '$2', got '$3'"; fi
}

assert_near() { # <description> <expected> <actual> <tolerance>
    local d=$(($3 - $2))
    [ "$d" -lt 0 ] && d=$((-d))
    if [ "$d" -le "$4" ]; then pass "$1"; else fail "$1: expected $2 (±$4), got $3"; fi
}

assert_true() { # <description> <command...>
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

assert_false() { # <description> <command...>
    local what=$1
    shift
    if "$@"; then fail "$what"; else pass "$what"; fi
}

# A session bus that a program given none started through X11 (dbus-launch --autolaunch, which
# keeps its address under the home's .dbus/session-bus) fails the test, and is ended.
check_no_autolaunched_bus() {
    local file pid
    for file in "$E2E_TMP"/home/.dbus/session-bus/*; do
        [ -f "$file" ] || continue
        pid=$(sed -nE 's/^DBUS_SESSION_BUS_PID=([0-9]+).*/\1/p' "$file")
        fail "a program of the test was given no session bus and started one through X11 (dbus-launch --autolaunch, bus PID ${pid:-unknown})"
        if [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" == dbus-daemon ]; then
            kill -TERM "$pid" 2>/dev/null
        fi
        rm -f "$file"
    done
}

# Prints the summary line and exits: 0 only when nothing failed.
finish() {
    check_no_autolaunched_bus
    echo "$E2E_PASSED passed, $E2E_FAILED failed"
    [ "$E2E_FAILED" -eq 0 ] && [ "$E2E_PASSED" -gt 0 ]
    exit $?
}

# ---------------------------------------------------------------------------------------------
# Processes

# True when the process is a child of this shell (so a recycled PID is never signalled).
is_our_child() {
    [ -r "/proc/$1/stat" ] && [ "$(sed -E 's/^.*\) . ([0-9]+) .*$/\1/' "/proc/$1/stat" 2>/dev/null)" == "$$" ]
}

# end_processes <first index>: ends the processes of E2E_PIDS from that index on, newest first
# (the program before the window manager before the X server), and drops them from the list.
end_processes() {
    local i j pid
    for ((i = ${#E2E_PIDS[@]} - 1; i >= $1; i--)); do
        pid=${E2E_PIDS[i]}
        if is_our_child "$pid"; then
            kill -TERM "$pid" 2>/dev/null
            for ((j = 0; j < 40; j++)); do
                is_running "$pid" || break
                sleep 0.05
            done
            is_running "$pid" && kill -KILL "$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
        fi
        unset 'E2E_PIDS[i]'
    done
    E2E_PIDS=("${E2E_PIDS[@]}")
}

# Ends everything this script started and removes the temporary directory; with
# TAVRIN_E2E_KEEP_FAILED set to a directory, a failed test's directory (its logs) is moved there
# instead, and named on stdout.
cleanup() {
    stop_watchdog
    end_processes 0
    if [ -n "${TAVRIN_E2E_KEEP_FAILED:-}" ] && [ "$E2E_FAILED" -gt 0 ] && mkdir -p "$TAVRIN_E2E_KEEP_FAILED" &&
        mv "$E2E_TMP" "$TAVRIN_E2E_KEEP_FAILED/"; then
        echo "the test's directory is kept: $TAVRIN_E2E_KEEP_FAILED/${E2E_TMP##*/}"
    else
        rm -rf "$E2E_TMP"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM
# The watchdog's signal: it has said where the script is stuck and ends it with that failure.
trap 'fail "$(cat "$E2E_TMP/watchdog" 2>/dev/null)"; finish' USR1

# True while the process exists and is not a zombie.
is_running() {
    local state
    [ -r "/proc/$1/stat" ] || return 1
    state=$(sed -E 's/^.*\) (.).*$/\1/' "/proc/$1/stat" 2>/dev/null) || return 1
    [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# wait_until <timeout seconds> <command...>: runs the command every 50 ms until it succeeds;
# returns 1 when the time runs out. What it waits for, and from where, is the step the watchdog
# names.
wait_until() {
    local end=$(($(now_ms) + $1 * 1000)) status=0
    E2E_STEPS+=("waiting up to $1 s for \"${*:2}\" ($(call_site))")
    note_step
    shift
    until "$@"; do
        if [ "$(now_ms)" -ge "$end" ]; then
            status=1
            break
        fi
        sleep 0.05
    done
    local last=${E2E_STEPS[-1]}
    unset 'E2E_STEPS[-1]'
    if [ "$status" -eq 0 ]; then note_step "after $last: it came"; else note_step "after $last: it did not come"; fi
    return "$status"
}

# note_step [text]: writes what the script is doing now for the watchdog's report: the waits under
# way, outermost first, and the text (what was done last).
E2E_STEPS=()
note_step() {
    local IFS=$'\n'
    printf '%s\n' "${E2E_STEPS[@]}" "$@" >"$E2E_TMP/step"
}

# The calls that led to the caller's call, outermost first: "test_x.sh:140 pick > test_x.sh:99
# wait_until" (line 140 calls pick, whose line 99 calls wait_until).
call_site() {
    local i where=
    for ((i = ${#FUNCNAME[@]} - 2; i >= 1; i--)); do
        where+="${where:+ > }${BASH_SOURCE[i + 1]##*/}:${BASH_LINENO[i]} ${FUNCNAME[i]}"
    done
    printf '%s' "$where"
}

not_running() { ! is_running "$1"; }

# wait_exit <pid> <timeout seconds>: waits for a process started by this shell to end and sets
# EXIT_CODE to its exit status, or to "running" (returning 1) when it is still running at the
# timeout. Not to be called in a subshell: only this shell can collect the status.
wait_exit() {
    local pid=$1 timeout=${2:-5}
    EXIT_CODE=running
    wait_until "$timeout" not_running "$pid" || return 1
    wait "$pid" 2>/dev/null
    # shellcheck disable=SC2034 # read by the test scripts
    EXIT_CODE=$?
}

# ---------------------------------------------------------------------------------------------
# Display and window manager

# start_display [openbox|kwin|mutter|none]: starts Xvfb on a free display (the server picks it:
# -displayfd), SCREEN_WIDTH by SCREEN_HEIGHT at SCREEN_DEPTH bits a pixel, and the window manager (openbox unless named; none for a bare server) on it, and
# exports DISPLAY. Returns once
# the window manager manages the screen. KWin (X11, with its stock Breeze decoration) and mutter
# (GNOME's, as an X11 window manager) run on a private session bus of their own.
start_display() {
    local wm=${1:-openbox} fifo number=
    E2E_DISPLAY_FIRST=${#E2E_PIDS[@]}
    fifo=$(mktemp -u "$E2E_TMP/displayfd.XXXXXX")
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${SCREEN_WIDTH}x${SCREEN_HEIGHT}x${SCREEN_DEPTH}" -nolisten tcp -noreset \
        3>"$fifo" >"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_PIDS+=("$!")
    # The server writes the display number and a newline once it accepts connections.
    if ! read -r -t 10 number <"$fifo" || [ -z "$number" ]; then
        cat "$E2E_TMP/xvfb.log" >&2
        fatal "Xvfb did not start"
    fi
    export DISPLAY=":$number"
    unset WAYLAND_DISPLAY XDG_SESSION_TYPE
    # No session bus: nothing may reach the user's desktop session or start one of its own.
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_TMP/no-session-bus"

    mkdir -p "$E2E_TMP/wm-config" "$E2E_TMP/runtime" "$E2E_TMP/home"
    chmod 700 "$E2E_TMP/runtime"
    start_window_manager "$wm"
}

# start_window_manager openbox|kwin|mutter|none: starts the window manager on DISPLAY and returns
# once it manages the screen.
start_window_manager() {
    local wm=$1
    # A private configuration and home directory, so that the window manager runs with its stock
    # settings and writes nothing of the user's.
    local command wm_bus=
    case $wm in
    none)
        # A bare X server, no window manager: one may be started later with start_window_manager.
        return 0
        ;;
    openbox) command=(openbox --sm-disable) ;;
    kwin) command=(kwin_x11 --replace) ;;
    mutter) command=(mutter --x11 --replace --sm-disable) ;;
    *) fatal "unknown window manager $wm" ;;
    esac
    command -v "${command[0]}" >/dev/null ||
        fatal "${command[0]} is missing (scripts/ensure-packages test installs it)"
    if [ "$wm" != openbox ]; then
        # KWin and mutter want a session bus: a private one, ended with the rest.
        wm_bus="$E2E_TMP/wm-session-bus"
        start_private_bus "$wm_bus" "$E2E_TMP/wm-dbus.log" ||
            fatal "the window manager's session bus did not start: $(cat "$E2E_TMP/wm-dbus.log")"
    fi
    local bus=$DBUS_SESSION_BUS_ADDRESS
    [ -z "$wm_bus" ] || bus="unix:path=$wm_bus"
    # KWIN_COMPOSE=N: KWin without compositing, which Xvfb cannot give it.
    env XDG_CONFIG_HOME="$E2E_TMP/wm-config" HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/runtime" \
        DBUS_SESSION_BUS_ADDRESS="$bus" KWIN_COMPOSE=N "${command[@]}" >"$E2E_TMP/$wm.log" 2>&1 &
    WM_PID=$!
    E2E_PIDS+=("$WM_PID")
    if ! wait_until 20 wm_running; then
        cat "$E2E_TMP/$wm.log" >&2
        fatal "$wm did not take over the screen on $DISPLAY"
    fi
    if ! wait_until 30 wm_manages_new_window; then
        cat "$E2E_TMP/$wm.log" >&2
        fatal "$wm took over the screen on $DISPLAY but manages no window mapped there"
    fi
}

# Ends the X server and window manager that start_display started last, and all started since.
stop_display() {
    end_processes "${E2E_DISPLAY_FIRST:-0}"
}

# start_accessibility_bus: a private session bus and the accessibility bus launcher on it, as a
# desktop session has them, both ended with the rest (or with the display started before them).
# DBUS_SESSION_BUS_ADDRESS names the private bus from then on.
A11Y_BUS_LAUNCHER=/usr/libexec/at-spi-bus-launcher
DCONF_SERVICE=/usr/libexec/dconf-service
start_accessibility_bus() {
    local tool session_bus="$E2E_TMP/session-bus"
    for tool in dbus-daemon dbus-send "$A11Y_BUS_LAUNCHER" "$DCONF_SERVICE"; do
        command -v "$tool" >/dev/null || fatal "$tool is missing (scripts/ensure-packages test installs it)"
    done
    rm -f "$session_bus"
    # The one service the bus starts: dconf, the settings store through which a screen reader
    # turns the desktop's accessibility on (the launcher and the toolkits read it with GSettings),
    # keeping its settings under the test's own XDG_CONFIG_HOME.
    mkdir -p "$E2E_TMP/session-services"
    printf '[D-BUS Service]\nName=ca.desrt.dconf\nExec=%s\n' "$DCONF_SERVICE" \
        >"$E2E_TMP/session-services/ca.desrt.dconf.service"
    start_private_bus "$session_bus" "$E2E_TMP/dbus.log" "$E2E_TMP/session-services" ||
        fatal "the private session bus did not start: $(cat "$E2E_TMP/dbus.log")"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$session_bus"
    # In a sanitizer build, the program's allocations are unwound through the toolkit's own frames
    # (the five innermost), so that a leak of the toolkit's accessibility bridge is told apart from
    # the program's (lsan.supp).
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0:malloc_context_size=5"
    "$A11Y_BUS_LAUNCHER" --launch-immediately >"$E2E_TMP/at-spi-bus-launcher.log" 2>&1 &
    E2E_PIDS+=("$!")
    wait_until 10 a11y_bus_owned ||
        fatal "the accessibility bus launcher did not start: $(cat "$E2E_TMP/at-spi-bus-launcher.log")"
}

# start_private_bus <socket> <log> [service directory...]: a session bus of the test's own at the
# socket, ended with the rest; returns once it listens. It starts services only from the
# directories named: `dbus-daemon --session` would read the machine's (/usr/share/dbus-1/services,
# where a desktop installs its portals, its shell's services and the accessibility bus launcher)
# and start them on demand, and the machine's session.d files.
start_private_bus() {
    local socket=$1 log=$2 dir
    shift 2
    {
        printf '%s\n' '<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"' \
            ' "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">' \
            '<busconfig>' '  <type>session</type>' "  <listen>unix:path=$socket</listen>" \
            '  <auth>EXTERNAL</auth>'
        for dir in "$@"; do printf '  <servicedir>%s</servicedir>\n' "$dir"; done
        printf '%s\n' '  <policy context="default">' '    <allow send_destination="*" eavesdrop="true"/>' \
            '    <allow eavesdrop="true"/>' '    <allow own="*"/>' '  </policy>' '</busconfig>'
    } >"$socket.conf"
    dbus-daemon --config-file="$socket.conf" --nofork --nopidfile >"$log" 2>&1 &
    E2E_PIDS+=("$!")
    wait_until 10 test -S "$socket"
}

# True once the accessibility bus launcher serves on the session bus.
a11y_bus_owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}

# True when a window manager has announced itself on the root window (and the check window it
# names exists, so it is not a stale property).
wm_running() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -nE 's/.*window id # (0x[0-9a-f]+).*/\1/p')
    [ -n "$check" ] && xprop -id "$check" _NET_WM_NAME >/dev/null 2>&1
}

# True when the window manager manages a window mapped now. Having announced itself is not enough:
# openbox announces itself as soon as it has taken the screen and only then reads its settings,
# theme and menus and looks at the windows already there, and a window mapped meanwhile stays
# unmapped for good, whichever program maps it (under load that takes long enough for the program
# to start and map its window in between). So a probe window (xev's) is mapped, and the manager is
# ready once it gives the probe its WM_STATE; a probe it passes over is closed, and the next call
# maps another.
wm_manages_new_window() {
    local log pid id='' managed=1
    log=$(mktemp "$E2E_TMP/wm-probe.XXXXXX")
    xev -name tavrin-e2e-wm-probe >"$log" 2>&1 &
    pid=$!
    if wait_until 5 grep -q '^Outer window is 0x' "$log"; then
        id=$(sed -nE 's/^Outer window is (0x[0-9a-f]+).*/\1/p' "$log")
        wait_until 2 wm_state_is "$id" Normal && managed=0
    fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    rm -f "$log"
    return "$managed"
}

# ---------------------------------------------------------------------------------------------
# The program

# start_tavrin [NAME=value | -u NAME]...: starts the program in the background with LANG and
# LC_ALL pinned to en_US.UTF-8 (changed or removed by the arguments) and a private runtime
# directory, with the arguments in TAVRIN_ARGS. Sets TAVRIN_PID; its stdout and stderr go to
# TAVRIN_OUT (or TAVRIN_STDOUT) and TAVRIN_ERR.
start_tavrin() {
    TAVRIN_RUN=$((TAVRIN_RUN + 1))
    TAVRIN_OUT="$E2E_TMP/tavrin-$TAVRIN_RUN.out"
    TAVRIN_ERR="$E2E_TMP/tavrin-$TAVRIN_RUN.err"
    (
        for v in $(env | sed -nE 's/^(LC_[A-Z_]+|LANGUAGE)=.*/\1/p'); do unset "$v"; done
        unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR
        export LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8
        export XDG_RUNTIME_DIR="$E2E_TMP/runtime" HOME="$E2E_TMP/home"
        while [ $# -gt 0 ]; do
            case $1 in
            -u) unset "$2"; shift ;;
            *=*) export "${1?}" ;;
            esac
            shift
        done
        exec "${TAVRIN_LAUNCHER[@]}" "$TAVRIN" "${TAVRIN_ARGS[@]}" >"${TAVRIN_STDOUT:-$TAVRIN_OUT}" 2>"$TAVRIN_ERR"
    ) &
    TAVRIN_PID=$!
    E2E_PIDS+=("$TAVRIN_PID")
}

# start_silent_x_server: a TCP listener on a port the system chooses stands for an X server. It
# takes one connection, reads the start of the client's set-up request and never answers, so the
# client waits inside its start for as long as the test likes; it ends when the connection does.
# Sets SILENT_DISPLAY to the display to give the program (once the server listens) and
# SILENT_LOG to a file that gets the line "connected" once the client's request came in.
start_silent_x_server() {
    SILENT_LOG=$(mktemp "$E2E_TMP/silent-x.XXXXXX")
    /usr/bin/python3 -c '
import socket
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(1)
print(server.getsockname()[1], flush=True)
client, _ = server.accept()
client.recv(12)
print("connected", flush=True)
while client.recv(4096):
    pass
' >"$SILENT_LOG" &
    E2E_PIDS+=("$!")
    wait_until 10 test -s "$SILENT_LOG" || fatal "the silent X server did not start"
    SILENT_DISPLAY=127.0.0.1:$(($(head -n 1 "$SILENT_LOG") - 6000))
}

silent_x_connected() { grep -qx connected "$SILENT_LOG"; }

# find_window <name> [pid]: prints the id of a window of the process with exactly this title.
find_window() {
    xdotool search --all --pid "${2:-$TAVRIN_PID}" --name "^$1\$" 2>/dev/null | head -n 1
}

# wait_window <name> [timeout]: waits until the program has a window with exactly this title that
# is viewable; prints its id.
wait_window() {
    local name=$1 timeout=${2:-10} id=
    local end=$(($(now_ms) + timeout * 1000))
    while [ "$(now_ms)" -lt "$end" ]; do
        for id in $(xdotool search --all --pid "$TAVRIN_PID" --name "^$name\$" 2>/dev/null); do
            if is_viewable "$id"; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.05
    done
    return 1
}

# describe_windows [pid]: every window of the process (the program's unless given), one a line:
# its id, title, map state and WM_STATE, for a failure's message.
describe_windows() {
    local id
    for id in $(xdotool search --all --pid "${1:-$TAVRIN_PID}" 2>/dev/null); do
        printf '%s "%s" %s %s\n' "$id" "$(xdotool getwindowname "$id" 2>/dev/null)" \
            "$(wininfo "$id" "Map State")" "$(wm_state "$id")"
    done
}

# program_stacks [pid [timeout]]: where each thread of the process (the program's unless given) is,
# as gdb reads it within the timeout (60 s unless given), for the message of a failure in which the
# program still runs but does not do what it should; nothing when gdb is not installed.
program_stacks() {
    command -v gdb >/dev/null || return 0
    timeout "${2:-60}" gdb -p "${1:-$TAVRIN_PID}" -batch -nx -ex 'set debuginfod enabled off' \
        -ex 'thread apply all bt 30' 2>/dev/null | grep -E '^(Thread|#)'
}

# Starts the program and waits for its main window to be shown and active; sets MAIN_WIN.
start_main() {
    start_tavrin "$@"
    MAIN_WIN=$(wait_window Tavrin 10) || {
        is_running "$TAVRIN_PID" && echo "the program's windows: $(describe_windows | paste -sd ';' -)" &&
            program_stacks
        fatal "the main window \"Tavrin\" did not appear (stderr: $(cat "$TAVRIN_ERR"))"
    }
    activate "$MAIN_WIN"
}

# Makes the window the active one and waits until it has the keyboard focus. (xdotool's --sync
# alone would wait for ever for a window that the window manager does not activate.)
activate() {
    timeout 10 xdotool windowactivate --sync "$1" >/dev/null 2>&1
    wait_until 5 is_active "$1" || fail "window $1 could not be activated"
}

# Ends the program started last if it still runs.
stop_tavrin() {
    if [ -n "$TAVRIN_PID" ] && is_running "$TAVRIN_PID"; then
        kill -TERM "$TAVRIN_PID" 2>/dev/null
        wait_exit "$TAVRIN_PID" 5 || kill -KILL "$TAVRIN_PID" 2>/dev/null
    fi
    wait "$TAVRIN_PID" 2>/dev/null
    return 0
}

# ---------------------------------------------------------------------------------------------
# Window properties

# True when the argument names a window. Given none (an empty id, or 0: a window that a search did
# not find, or one gone between two looks) xwininfo asks the user to click one, and waits for ever.
is_window_id() { [[ $1 =~ ^(0[xX]0*[1-9a-fA-F][0-9a-fA-F]*|[1-9][0-9]*)$ ]]; }

# Prints one field of `xwininfo -id`, e.g. "Width", "Absolute upper-left X", "Map State".
wininfo() {
    is_window_id "$1" || return 1
    xwininfo -id "$1" 2>/dev/null | sed -nE "s/^ *$2: *//p" | head -n 1
}

is_viewable() { [ "$(wininfo "$1" "Map State")" == IsViewable ]; }
not_viewable() { ! is_viewable "$1"; }

# Client geometry in screen coordinates: "x y width height".
client_geometry() {
    local info
    is_window_id "$1" || return 1
    info=$(xwininfo -id "$1" 2>/dev/null) || return 1
    awk -F: '/Absolute upper-left X/ {x=$2} /Absolute upper-left Y/ {y=$2}
             /^ *Width/ {w=$2} /^ *Height/ {h=$2}
             END {printf "%d %d %d %d\n", x, y, w, h}' <<<"$info"
}

# _NET_FRAME_EXTENTS: "left right top bottom" (empty when the window manager set none).
frame_extents() {
    xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -nE 's/.*= *([0-9]+), *([0-9]+), *([0-9]+), *([0-9]+).*/\1 \2 \3 \4/p'
}

# True once the window manager has published the window's frame (for wait_until, which runs the
# command anew each time: `wait_until 5 test -n "$(frame_extents ...)"` would read it only once).
has_frame_extents() { [ -n "$(frame_extents "$1")" ]; }

# Frame geometry from the client geometry and the frame extents: "x y width height".
frame_geometry() {
    local x y w h l r t b
    read -r x y w h < <(client_geometry "$1") || return 1
    read -r l r t b < <(frame_extents "$1") || return 1
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# Whether the main window's outer frame is centred on the whole screen (within a pixel).
frame_centred() {
    local x y w h
    read -r x y w h < <(frame_geometry "$MAIN_WIN") || return 1
    [ -n "$h" ] || return 1
    local dx=$((x - (SCREEN_WIDTH - w) / 2)) dy=$((y - (SCREEN_HEIGHT - h) / 2))
    [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ]
}

# The atoms of a list property, one a line (e.g. _NET_WM_STATE, _NET_WM_ALLOWED_ACTIONS).
atom_list() {
    xprop -id "$1" "$2" 2>/dev/null | sed -nE 's/^[^=]*= *//p' | tr ',' '\n' | sed -E 's/^ +//; /^$/d'
}

has_atom() { atom_list "$1" "$2" | grep -qxF "$3"; }

# One size of WM_NORMAL_HINTS: "minimum" or "maximum" -> "width height".
normal_hint_size() {
    xprop -id "$1" WM_NORMAL_HINTS 2>/dev/null | sed -nE "s/.*program specified $2 size: ([0-9]+) by ([0-9]+).*/\1 \2/p"
}

# The window's WM_STATE as the window manager set it: Normal, Iconic or Withdrawn (also when the
# window has none).
wm_state() {
    local state
    state=$(xprop -id "$1" WM_STATE 2>/dev/null | sed -nE 's/^[[:space:]]*window state: *//p')
    echo "${state:-Withdrawn}"
}

wm_state_is() { [ "$(wm_state "$1")" == "$2" ]; }

active_window() {
    xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -nE 's/.*window id # (0x[0-9a-f]+).*/\1/p'
}

is_active() { [ "$(($(active_window)))" -eq "$(($1))" ]; }

# Override-redirect windows (menus, pop-ups) of the program that are viewable, one id a line.
popup_windows() {
    local id
    for id in $(xdotool search --all --pid "$TAVRIN_PID" --onlyvisible --name '' 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' && echo "$id"
    done
}

has_popup() { [ -n "$(popup_windows)" ]; }
no_popup() { [ -z "$(popup_windows)" ]; }

# Closes a window through the window manager (_NET_CLOSE_WINDOW, which openbox turns into
# WM_DELETE_WINDOW).
wm_close() {
    wmctrl -i -c "$1"
}

# ---------------------------------------------------------------------------------------------
# Keyboard and mouse (sent to the focused window, as a user's keys would be)

key() { xdotool key --clearmodifiers "$@"; }

type_text() { xdotool type --clearmodifiers --delay 20 "$1"; }

# ---------------------------------------------------------------------------------------------
# Clipboard

# Prints the clipboard's text exactly as it is (no newline added or removed).
clipboard_text() {
    timeout 5 xclip -o -selection clipboard 2>/dev/null
}

clipboard_targets() {
    timeout 5 xclip -o -selection clipboard -t TARGETS 2>/dev/null
}

# Puts a text on the clipboard, owned by a background xclip, and waits until it is there.
set_clipboard_text() {
    printf '%s' "$1" | xclip -i -selection clipboard -quiet >/dev/null 2>&1 &
    E2E_PIDS+=("$!")
    wait_until 5 clipboard_is "$1" || fail "could not put \"$1\" on the clipboard"
}

# Puts a file on the clipboard with the given target (e.g. image/png).
set_clipboard_file() { # <target> <file>
    xclip -i -selection clipboard -t "$1" -quiet "$2" >/dev/null 2>&1 &
    E2E_PIDS+=("$!")
    wait_until 5 clipboard_offers "$1" ||
        fail "could not put $2 on the clipboard as $1"
}

clipboard_offers() { clipboard_targets | grep -qxF "$1"; }

clipboard_is() { [ "$(clipboard_text; printf x)" == "${1}x" ]; }

# wait_clipboard <description> <expected text>: passes once the clipboard holds exactly the text.
wait_clipboard() {
    if wait_until 5 clipboard_is "$2"; then
        pass "$1"
    else
        local got
        got=$(clipboard_text; printf x)
        fail "$1: expected clipboard $(shown "$2"), got $(shown "${got%x}")"
    fi
}

# A text quoted for a message; with $'...' escapes when it holds a newline or another control.
shown() {
    if [[ $1 == *[![:print:]]* ]]; then printf '%q' "$1"; else printf "'%s'" "$1"; fi
}

fragment() { printf '<FONT COLOR=%s> </FONT>' "$1"; }

# ---------------------------------------------------------------------------------------------
# A pick from the screen

# The loupe: the program's viewable override-redirect window larger than a menu's shadow.
loupe_window() {
    local id
    for id in $(xdotool search --all --pid "$TAVRIN_PID" 2>/dev/null); do
        local info
        info=$(xwininfo -id "$id" 2>/dev/null) || continue
        grep -q 'Map State: IsViewable' <<<"$info" && grep -q 'Override Redirect State: yes' <<<"$info" &&
            [ "$(sed -nE 's/^ *Width: *//p' <<<"$info")" -gt 50 ] && echo "$id" && return 0
    done
    return 1
}
loupe_shown() { loupe_window >/dev/null; }
loupe_gone() { ! loupe_shown; }

# build_x_client <name>: builds the small X client tests/e2e/<name>.c into E2E_TMP; its path
# goes into a variable of the name in capitals (GRAB_HOLDER for grab_holder).
build_x_client() {
    local out=$E2E_TMP/$1 var
    var=$(tr '[:lower:]' '[:upper:]' <<<"$1")
    # shellcheck disable=SC2046 # the flags are words
    cc -o "$out" "$(dirname "${BASH_SOURCE[0]}")/$1.c" $(pkg-config --cflags --libs xcb xcb-xtest) \
        2>"$out.log" || fatal "$1 did not build: $(cat "$out.log")"
    printf -v "$var" '%s' "$out"
}

# Someone holds both the keyboard and the pointer (a pick, once it has them). Needs grab_holder.
grab_held() { [ "$("$GRAB_HOLDER" probe)" == held ]; }

# pick_refused <what> <failure when the program does not end>: a pick that cannot have the pointer
# and the keyboard, in English and in Finnish, ends with status 1, prints nothing, and names the
# reason on standard error in the program's language.
pick_refused() {
    local what=$1 endless=$2 row language locale reason
    TAVRIN_ARGS=(--pick --print)
    for row in "English:en_US.UTF-8:Cannot pick from the screen: another program holds the pointer or the keyboard" \
        "Finnish:fi_FI.UTF-8:Väriä ei voi poimia näytöltä: toinen ohjelma on varannut hiiren tai näppäimistön"; do
        IFS=: read -r language locale reason <<<"$row"
        start_tavrin LANG="$locale" LC_ALL="$locale"
        if wait_exit "$TAVRIN_PID" 15; then
            assert_eq "$what, $language: status" 1 "$EXIT_CODE"
            assert_eq "$what, $language: nothing printed" "" "$(cat "$TAVRIN_OUT")"
            assert_eq "$what, $language: the reason on standard error" \
                "tavrin: $reason" "$(cat "$TAVRIN_ERR")"
        else
            stop_tavrin
            fail "$what, $language: $endless"
        fi
    done
}

# The cursor on the screen now, as "width height hotspot-x hotspot-y checksum of its pixels", read
# with XFixes.
cursor_now() {
    /usr/bin/python3 -c '
import ctypes, hashlib
x11 = ctypes.CDLL("libX11.so.6")
xfixes = ctypes.CDLL("libXfixes.so.3")
class Image(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
xfixes.XFixesQueryVersion.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p]
xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(Image)
display = x11.XOpenDisplay(None)
major, minor = ctypes.c_int(4), ctypes.c_int(0)
xfixes.XFixesQueryVersion(display, ctypes.byref(major), ctypes.byref(minor))
image = xfixes.XFixesGetCursorImage(display).contents
count = image.width * image.height
pixels = bytes((ctypes.c_ulong * count).from_address(ctypes.addressof(image.pixels.contents)))
print(image.width, image.height, image.xhot, image.yhot, hashlib.sha1(pixels).hexdigest()[:16])
' 2>/dev/null
}
cursor_is_not() { [ "$(cursor_now)" != "$1" ]; }

# ---------------------------------------------------------------------------------------------
# Synchronisation

# The main window (active) copies with Alt+C: once the clipboard has changed, every key sent
# before has been handled. Returns non-zero when the copy did not come.
copy_barrier() {
    set_clipboard_text "barrier"
    key alt+c
    wait_until 5 clipboard_is_not "barrier"
}

clipboard_is_not() { ! clipboard_is "$1"; }

# The program handles key presses in order. After a key that should have no visible effect,
# F1 is pressed and the help window is awaited: once it is shown, the earlier key has been handled.
# A second F1 hides it again. Returns non-zero when the help window did not follow.
key_barrier() {
    local help
    key F1
    help=$(wait_window "Tavrin Help" 5) || return 1
    key F1
    wait_until 5 not_viewable "$help"
}

# ---------------------------------------------------------------------------------------------
# The watchdog

# CTest ends a test that outlives its TIMEOUT with SIGKILL: the script's clean-up does not run, so
# what it started on a session of its own stays behind, and nothing says where it was. The
# watchdog, a process of the script's own, ends the test first: E2E_BUDGET seconds after the start
# (TAVRIN_E2E_TIMEOUT, the test's TIMEOUT as CMake set it, less a margin for the report and the
# clean-up) it prints the step the script was at (the waits under way and the last check), the
# process tree of the test and the stacks of the program, of the tests' own programs and of the
# programs named with watchdog_stacks_of, then fails the test with one line naming the step.
E2E_TIMEOUT=${TAVRIN_E2E_TIMEOUT:-300}
[[ $E2E_TIMEOUT =~ ^[1-9][0-9]*$ ]] || E2E_TIMEOUT=300
if [ "$E2E_TIMEOUT" -ge 120 ]; then E2E_BUDGET=$((E2E_TIMEOUT - 60)); else E2E_BUDGET=$((E2E_TIMEOUT / 2)); fi
E2E_WATCHDOG_PID=
E2E_START_MS=$(now_ms)

# watchdog_stacks_of <program's file name>...: the stacks of these processes of the test are in
# the watchdog's report too (a compositor, a portal: the program's counterparts).
watchdog_stacks_of() { printf '%s\n' "$@" >>"$E2E_TMP/watchdog-stacks"; }

# descendants <pid>: the process and every process below it, one PID a line, parents first.
descendants() {
    ps -e -o pid=,ppid= | awk -v root="$1" '
        { parent[$1] = $2; pids[NR] = $1 }
        END {
            keep[root] = 1; print root
            do {
                added = 0
                for (i = 1; i in pids; i++) {
                    p = pids[i]
                    if (!(p in keep) && (parent[p] in keep)) { keep[p] = 1; print p; added = 1 }
                }
            } while (added)
        }'
}

# The report, on the test's standard output, which CTest keeps.
watchdog_report() {
    local pids pid name stacks=() self=$BASHPID elapsed=$((($(now_ms) - E2E_START_MS) / 1000))
    echo "watchdog: the test still runs after $elapsed s (CTest ends it at $E2E_TIMEOUT s)"
    echo "watchdog: the step it is at:"
    sed 's/^/    /' "$E2E_TMP/step" 2>/dev/null
    echo "watchdog: the last check: $(cat "$E2E_TMP/last-check" 2>/dev/null || echo none yet)"
    # Not the watchdog itself, nor what it runs now.
    pids=$(descendants "$$" | grep -vxF -f <(descendants "$self") | paste -sd, -)
    echo "watchdog: the test's processes:"
    ps -o pid,ppid,stat,etime,wchan:28,args --forest -p "$pids" 2>/dev/null | cut -c 1-250 | sed 's/^/    /'
    for pid in ${pids//,/ }; do
        name=$(readlink "/proc/$pid/exe" 2>/dev/null) || continue
        name=${name##*/}
        # The program and the tests' own programs first.
        if [[ $name == tavrin* || $name == tst_* ]]; then
            stacks=("$pid" "${stacks[@]}")
        elif grep -qxF -- "$name" "$E2E_TMP/watchdog-stacks" 2>/dev/null; then
            stacks+=("$pid")
        fi
    done
    # gdb for all of them at once: each takes its time to read the symbols.
    local gdbs=()
    for pid in "${stacks[@]}"; do
        program_stacks "$pid" 40 >"$E2E_TMP/watchdog-stack.$pid" 2>&1 &
        gdbs+=("$!")
    done
    for pid in "${gdbs[@]}"; do wait "$pid"; done
    for pid in "${stacks[@]}"; do
        echo "watchdog: the stacks of $pid ($(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | cut -c 1-160)):"
        sed 's/^/    /' "$E2E_TMP/watchdog-stack.$pid"
    done
}

# The watchdog's process. On the budget's end: the report; then the USR1 that has the script fail
# the test, and the end of the command the script waits for (the youngest of its children, with
# what it started), until the script has gone.
start_watchdog() {
    (
        trap 'kill "$sleeper" 2>/dev/null; exit 0' TERM
        sleep "$E2E_BUDGET" >/dev/null 2>&1 &
        sleeper=$!
        wait "$sleeper"
        is_running "$$" || exit 0
        watchdog_report
        step=$(grep -v '^$' "$E2E_TMP/step" 2>/dev/null | tail -n 1)
        printf 'watchdog: the test was stuck after %s s at: %s\n' "$E2E_BUDGET" "${step:-its start}" \
            >"$E2E_TMP/watchdog"
        kill -USR1 "$$" 2>/dev/null
        for ((round = 0; round < 20; round++)); do
            sleep 1
            is_running "$$" || exit 0
            youngest=$(pgrep -n -P "$$")
            if [ -z "$youngest" ] || [ "$youngest" == "$BASHPID" ]; then continue; fi
            # shellcheck disable=SC2046 # PIDs
            if [ "$round" -lt 10 ]; then kill -TERM $(descendants "$youngest") 2>/dev/null
            else kill -KILL $(descendants "$youngest") 2>/dev/null; fi
        done
    ) &
    E2E_WATCHDOG_PID=$!
}

stop_watchdog() {
    if [ -n "$E2E_WATCHDOG_PID" ] && [ "$BASHPID" == "$$" ]; then
        kill -TERM "$E2E_WATCHDOG_PID" 2>/dev/null
        wait "$E2E_WATCHDOG_PID" 2>/dev/null || true
        E2E_WATCHDOG_PID=
    fi
}

start_watchdog
