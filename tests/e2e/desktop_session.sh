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
#   pick DESCRIPTION ACTION...           # Ctrl+P in MAIN_WIN, the pick's windows checked, the
#                                        # compositor's pointer and keys, the picture's file gone
#   pick_shown, pick_over, pick_under_way, window_code, check_files_gone  # its parts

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

# ---------------------------------------------------------------------------------------------
# The program's pick in the session: its still picture over the whole screen and its loupe, both
# X windows of its own, the picture's file, and picks driven by the compositor's pointer and keys
# (pointer_to, click and compositor_key of the session's file)

# The program's viewable override-redirect windows, one a line: "<id> <width>x<height>+<x>+<y>".
pick_windows() {
    local id info
    for id in $(xdotool search --all --pid "$TAVRIN_PID" 2>/dev/null); do
        info=$(xwininfo -id "$id" 2>/dev/null) || continue
        if ! grep -q 'Map State: IsViewable' <<<"$info" || ! grep -q 'Override Redirect State: yes' <<<"$info"; then
            continue
        fi
        printf '%s %sx%s+%s+%s\n' "$id" "$(sed -nE 's/^ *Width: *//p' <<<"$info")" \
            "$(sed -nE 's/^ *Height: *//p' <<<"$info")" "$(sed -nE 's/^ *Absolute upper-left X: *//p' <<<"$info")" \
            "$(sed -nE 's/^ *Absolute upper-left Y: *//p' <<<"$info")"
    done
}
# The still picture over the whole screen, and a loupe beside it.
pick_shown() {
    local windows
    windows=$(pick_windows)
    grep -q " ${SCREEN_WIDTH}x${SCREEN_HEIGHT}+0+0$" <<<"$windows" &&
        grep -vq " ${SCREEN_WIDTH}x${SCREEN_HEIGHT}+0+0$" <<<"$windows"
}
pick_over() { [ -z "$(pick_windows)" ]; }

# The window's code, as Alt+C copies it; the window must be active.
window_code() {
    copy_barrier || { echo "(nothing copied)"; return; }
    clipboard_text | sed -nE 's/^<FONT COLOR=(#[0-9A-Fa-f]{6})> <\/FONT>$/\1/p'
}

bus_lines() { wc -l <"$SESSION_BUS_LOG"; }
# The files that the portal's answers since line $1 named.
answered_files() {
    tail -n "+$1" "$SESSION_BUS_LOG" | sed -nE 's|.*string "file://([^"]+)".*|\1|p' | sort -u
}
# check_files_gone <description> <from line>: the portal named a file, and it is gone.
check_files_gone() {
    local files file
    files=$(answered_files "$2")
    assert_true "$1: the portal named the picture's file" test -n "$files"
    for file in $files; do
        assert_false "$1: the picture's file $file is gone" test -e "$file"
    done
}

# pick <description> <action...>: Ctrl+P in the main window, then each action ("at X Y": the pointer
# there; "key KEYSYM"; "click"); returns once the pick's windows are gone.
pick() {
    local what=$1 from
    shift
    from=$(bus_lines)
    activate "$MAIN_WIN"
    # Where the session wants the pointer while the picture is taken, if anywhere.
    if declare -F pointer_aside >/dev/null; then pointer_aside || return 1; fi
    key ctrl+p
    if ! wait_until 15 pick_shown; then
        # The portal's own picker instead (no picture to be had, or not the file it named) holds
        # the pointer and the keyboard until it is answered.
        fail "$what: no still picture and loupe of the program's own (stderr: $(cat "$TAVRIN_ERR"); windows: $(pick_windows | tr '\n' ' '); PickColor asked: $(tail -n "+$from" "$SESSION_BUS_LOG" | grep -c 'member=PickColor'))"
        return 1
    fi
    pass "$what: the still picture over the whole screen and the loupe, the program's own windows"
    assert_eq "$what: no PickColor" "" "$(tail -n "+$from" "$SESSION_BUS_LOG" | grep -m 1 'member=PickColor')"
    while [ $# -gt 0 ]; do
        case $1 in
        at)
            pointer_to "$2" "$3" || return 1
            shift 3
            ;;
        key)
            compositor_key "$2" || return 1
            shift 2
            ;;
        click)
            click "${2:-0x110}" || return 1
            shift
            [[ ${1:-} != 0x* ]] || shift
            ;;
        esac
    done
    wait_until 10 pick_over || fail "$what: the pick's windows stayed"
    check_files_gone "$what" "$from"
}

# Ctrl+P in the main window; returns once the pick shows.
pick_under_way() {
    activate "$MAIN_WIN"
    key ctrl+p
    wait_until 15 pick_shown
}
