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
#   show_stripes WHO                     # the stripes of COLOURS on the screen, checked; colour_at X
#   check_boundary_clicks, check_still_picture, check_arrow_picks, check_arrow_motion_picks,
#   check_no_change_picks, check_pick_print, print_pick  # the picks every session's test makes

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

# Stripes 8 pixels wide in three colours from x = 0 on: x = 8k + 7 and 8k + 8 meet at a boundary.
COLOURS=('#1A2B3C' '#D4E5F6' '#F0600F')
STRIPE=8
colour_at() { echo "${COLOURS[$(($1 / STRIPE % ${#COLOURS[@]}))]}"; }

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

# show_stripes <who>: the stripes from x = 0 to 319 over the screen's height; <who> (the compositor,
# as the checks name it) shows their first and last columns and both sides of a boundary.
show_stripes() {
    local x
    show_pattern 0 0 320 "$SCREEN_HEIGHT" "$STRIPE" "${COLOURS[@]}"
    for x in 0 7 8 319; do
        assert_eq "$1 shows the pattern's column $x" "$(colour_at "$x")" "$(screen_colour "$x" 500)"
    done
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

# Ctrl+P in the main window (with the pointer where the session wants it, as for pick); returns
# once the pick shows.
pick_under_way() {
    activate "$MAIN_WIN"
    if declare -F pointer_aside >/dev/null; then pointer_aside; fi
    key ctrl+p
    wait_until 15 pick_shown
}

# The picks that every session's test makes of the stripes, with its own pick command (pick, or one
# that readies the pointer first) as the first argument.

# check_boundary_clicks <pick command>: a click at the stripes' boundaries takes the pixel under the
# pointer, not its neighbour.
check_boundary_clicks() {
    local x
    for x in 7 8; do
        "$1" "a click at $x,500" at 20 400 at "$x" 500 click || continue
        assert_eq "a click at $x,500: the window's code" "$(colour_at "$x")" "$(window_code)"
    done
}

# check_still_picture [command]: during a pick the compositor shows the still picture where the
# pattern was; the command, if any, checks more while the pick shows; then Esc ends the pick.
# shellcheck disable=SC2120 # the command is for the sessions that check more
check_still_picture() {
    local x
    if pick_under_way; then
        for x in 0 7 8 200; do
            assert_eq "the still picture shows the pattern's column $x" "$(colour_at "$x")" "$(screen_colour "$x" 600)"
        done
        [ $# -eq 0 ] || "$@"
        compositor_key 0xff1b
        wait_until 10 pick_over || fail "Esc: the pick's windows stayed"
    else
        fail "the pick did not show for the still picture's pixels"
    fi
}

# check_arrow_picks <pick command>: the arrows move the crosshair by one pixel from the pointer:
# Right from 7 takes 8, Left from 8 takes 7; Return takes it.
check_arrow_picks() {
    "$1" "Right from 7,500, Return" at 7 500 key 0xff53 key 0xff0d &&
        assert_eq "Right from 7,500: the window's code" "$(colour_at 8)" "$(window_code)"
    "$1" "Left from 8,500, Return" at 8 500 key 0xff51 key 0xff0d &&
        assert_eq "Left from 8,500: the window's code" "$(colour_at 7)" "$(window_code)"
}

# check_arrow_motion_picks <pick command>: Right twice, then Left: 16, 17, 16 (the third stripe at
# 16), Space takes it; a motion after an arrow brings the crosshair back under the pointer.
check_arrow_motion_picks() {
    "$1" "Right, Right, Left from 15,500, Space" at 15 500 key 0xff53 key 0xff53 key 0xff51 key 0x20 &&
        assert_eq "Right, Right, Left from 15,500: the window's code" "$(colour_at 16)" "$(window_code)"
    "$1" "Right at 7,500, then the pointer to 100,500, a click" at 7 500 key 0xff53 at 100 500 click &&
        assert_eq "a motion after Right: the window's code" "$(colour_at 100)" "$(window_code)"
}

# check_no_change_picks <pick command> <the window's code at the start>: Esc, and a right click,
# change nothing; the picks before changed the code, and the main window said nothing.
check_no_change_picks() {
    local after_picks
    after_picks=$(window_code)
    "$1" "Esc" at 200 500 key 0xff1b && assert_eq "Esc: the window's code stays" "$after_picks" "$(window_code)"
    "$1" "a right click" at 200 500 click 0x111
    assert_eq "a right click: the window's code stays" "$after_picks" "$(window_code)"
    assert_eq "the main window said nothing" "" "$(cat "$TAVRIN_ERR")"
    assert_false "the code had changed from the start's ($2)" test "$2" == "$after_picks"
}

# print_pick <description> <command> [start_tavrin's arguments...]: `tavrin --pick --print` (with
# the pointer where the session wants it while the picture is taken, if anywhere); once the pick
# shows, the command gives the user's hand; the program ends with status 0 and says nothing.
# PRINT_FROM is the session bus log's line at the start.
print_pick() {
    local what=$1 hand=$2
    shift 2
    PRINT_FROM=$(bus_lines)
    # shellcheck disable=SC2034 # read by start_tavrin
    TAVRIN_ARGS=(--pick --print)
    EXIT_CODE=
    if declare -F pointer_aside >/dev/null; then pointer_aside; fi
    start_tavrin "$@"
    if wait_until 15 pick_shown; then
        "$hand"
        wait_exit "$TAVRIN_PID" 10 || fail "$what: the program did not end"
    else
        fail "$what: no still picture and loupe (stderr: $(cat "$TAVRIN_ERR"))"
    fi
    stop_tavrin
    assert_eq "$what: status" 0 "$EXIT_CODE"
}

# check_pick_print [start_tavrin's arguments...]: `tavrin --pick --print`, a click at 23,700 after a
# motion, prints the code there, says nothing, asks the portal for no PickColor, and the picture's
# file is gone.
# shellcheck disable=SC2120 # the arguments are for the sessions that need them
check_pick_print() {
    print_pick "--pick --print" click_at_23 "$@"
    assert_eq "--pick --print: the code printed" "$(colour_at 23)" "$(cat "$TAVRIN_OUT")"
    assert_eq "--pick --print: nothing said" "" "$(cat "$TAVRIN_ERR")"
    assert_eq "--pick --print: no PickColor" "" "$(tail -n "+$PRINT_FROM" "$SESSION_BUS_LOG" | grep -m 1 'member=PickColor')"
    check_files_gone "--pick --print" "$PRINT_FROM"
}
click_at_23() { pointer_to 30 400 && pointer_to 23 700 && click 0x110; }
