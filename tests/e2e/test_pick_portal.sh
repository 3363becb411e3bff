#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A pick in a Wayland session goes through the desktop portal: the real xdg-desktop-portal on a
# private session bus, with the test backends that xdg-desktop-portal-tests ships standing in for
# a desktop's picker. Their keyfile ($XDG_DATA_HOME/screenshot) chooses the answer: [backend]
# response and delay (ms), [result] red, green and blue. The program runs on Xvfb with
# XDG_SESSION_TYPE=wayland, so it takes the portal's way and still shows on the X server, as
# `tavrin --pick --print`: a picked colour is printed, a cancelled or failed pick prints nothing and
# ends with status 1, a failure with its reason on standard error. dbus-monitor shows what the
# program said on the bus.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

start_display
# shellcheck source=portal.sh
source "$(dirname "$0")/portal.sh"
mkdir -p "$E2E_TMP/portals-without-screenshot"
# The test backends without their Screenshot interface.
sed -E 's/org\.freedesktop\.impl\.portal\.Screenshot;//' "$TESTS/portals/test.portal" \
    >"$E2E_TMP/portals-without-screenshot/test.portal"

# backend_answers <response> <delay ms> [<red> <green> <blue>]
backend_answers() {
    {
        printf '[backend]\nresponse=%s\ndelay=%s\n' "$1" "$2"
        [ $# -lt 5 ] || printf '[result]\nred=%s\ngreen=%s\nblue=%s\n' "$3" "$4" "$5"
    } >"$PORTAL_DATA/screenshot"
}

# ---------------------------------------------------------------------------------------------
# The program

# pick [NAME=value | -u NAME]...: runs `tavrin --pick --print` in a Wayland session on the private
# bus (unless the arguments say otherwise) and waits for it to end; sets EXIT_CODE, OUT and ERR.
pick() {
    TAVRIN_ARGS=(--pick --print)
    start_tavrin XDG_SESSION_TYPE=wayland DBUS_SESSION_BUS_ADDRESS="$BUS" "$@"
    wait_exit "$TAVRIN_PID" 20 || fail "the pick did not end (stderr: $(cat "$TAVRIN_ERR"))"
    stop_tavrin
    OUT=$(cat "$TAVRIN_OUT")
    ERR=$(cat "$TAVRIN_ERR")
}

# The lines of the monitor's log from line $1 on.
monitor_since() { tail -n "+$1" "$MONITOR_LOG"; }
# The line of the monitor's log that follows everything the bus has passed on so far. The monitor
# writes a message a while after the bus has routed it, on a busy machine after the test has gone
# on: a count of the log's lines may end before the last calls of the set-up (the test's own
# NameHasOwner for the portal, say), which would then be read as the program's. So the test sends
# a signal of its own and waits for the monitor to write it; the bus passes messages on in the
# order it routes them, so what came before is in the log by then.
monitor_mark() {
    local token line
    token="mark-$(date +%s%N)"
    dbus-send --bus="$BUS" --type=signal /org/tavrin/Test org.tavrin.Test.Mark "string:$token" || return 1
    wait_until 10 grep -qF "string \"$token\"" "$MONITOR_LOG" || return 1
    line=$(grep -nF "string \"$token\"" "$MONITOR_LOG" | cut -d: -f1)
    echo $((line + 1))
}
# monitor_has <line> <pattern>: the log has a line that matches since that line; read anew on each
# call, so that wait_until watches the log grow.
# shellcheck disable=SC2317 # called through wait_until
monitor_has() { monitor_since "$1" | grep -q "$2"; }

# The request path that the portal makes for the program's first PickColor call since line $1 of
# the monitor's log, from the caller's unique name and its handle_token.
program_request() {
    local call sender token
    call=$(monitor_since "$1" | grep -A8 'interface=org.freedesktop.portal.Screenshot; member=PickColor' | head -n 9)
    sender=$(sed -nE '1s/.*sender=(:[0-9.]+) .*/\1/p' <<<"$call")
    token=$(grep -A1 '"handle_token"' <<<"$call" | sed -nE 's/.*string "([^"]*)".*/\1/p' | tail -n 1)
    [ -n "$sender" ] && [ -n "$token" ] || return 1
    echo "/org/freedesktop/portal/desktop/request/$(sed -E 's/^://; s/\./_/g' <<<"$sender")/$token"
}

# check_picked <description> <expected code> [<arguments of pick>...]
check_picked() {
    local what=$1 code=$2
    shift 2
    pick "$@"
    assert_eq "$what: status" 0 "$EXIT_CODE"
    assert_eq "$what: printed" "$code" "$OUT"
    assert_eq "$what: nothing said" "" "$ERR"
}

# check_failed <description> <words of the reason> [<arguments of pick>...]: status 1, nothing
# printed, the reason on standard error in one line.
check_failed() {
    local what=$1 reason=$2
    shift 2
    pick "$@"
    assert_eq "$what: status" 1 "$EXIT_CODE"
    assert_eq "$what: nothing printed" "" "$OUT"
    assert_true "$what: the reason on standard error ($(shown "$ERR"))" grep -qF "$reason" <<<"$ERR"
    assert_eq "$what: one line said" 1 "$(wc -l <<<"$ERR")"
    assert_false "$what: no colour said as the reason" grep -qiE '#[0-9a-f]{6}' <<<"$ERR"
}

start_portal_bus
start_portal

# The pick asks the portal for a still picture of the screens first; the user has refused the
# program screenshots (the permission store holds "no"), so the portal answers that request with 2
# at once, and the pick falls back to PickColor, whose answers these rows choose.
bus_env dbus-send --session --print-reply --dest=org.freedesktop.impl.portal.PermissionStore \
    /org/freedesktop/impl/portal/PermissionStore org.freedesktop.impl.portal.PermissionStore.SetPermission \
    string:screenshot boolean:true string:screenshot string: array:string:no >/dev/null ||
    fatal "the permission store did not take the refusal"

# --- No call on the bus before a pick ------------------------------------------------------------
from=$(monitor_mark) || fatal "the monitor did not write the test's mark"
TAVRIN_ARGS=()
start_main XDG_SESSION_TYPE=wayland DBUS_SESSION_BUS_ADDRESS="$BUS"
key_barrier || fail "the program did not answer its keys"
wm_close "$MAIN_WIN"
wait_exit "$TAVRIN_PID" 10 || fail "the program did not end"
stop_tavrin
assert_false "a start without a pick asks the portal nothing" grep -qE 'portal\.Desktop|portal\.Screenshot' \
    <(monitor_since "$from")

# --- Picked colours ------------------------------------------------------------------------------
# Halves round up (0x80, where truncation gives 0x7F).
backend_answers 0 200 0.5 0.25 1.0
from=$(monitor_mark) || fatal "the monitor did not write the test's mark"
check_picked "0.5/0.25/1.0" "#8040FF"

# The call as the program made it: its own handle_token, the parent window, and the answer's
# signal subscribed to before the call.
calls=$(monitor_since "$from")
call_line=$(grep -n 'interface=org.freedesktop.portal.Screenshot; member=PickColor' <<<"$calls" | head -n 1 | cut -d: -f1)
if [ -z "$call_line" ] || ! request=$(program_request "$from"); then
    fail "the program called PickColor with a handle_token"
else
    pass "a handle_token of the program's own: ${request##*/}"
    parent=$(sed -n "$((call_line + 1))p" <<<"$calls" | sed -nE 's/.*string "([^"]*)".*/\1/p')
    assert_true "the parent window is an X11 window ($parent)" grep -qE '^x11:[0-9a-f]+$' <<<"$parent"
    match_line=$(head -n "$call_line" <<<"$calls" | grep -n "path='$request'" | grep -F "member='Response'" |
        head -n 1 | cut -d: -f1)
    assert_true "Response on $request subscribed to before the call" test -n "$match_line"
    screenshot_line=$(grep -n 'interface=org.freedesktop.portal.Screenshot; member=Screenshot' <<<"$calls" |
        head -n 1 | cut -d: -f1)
    assert_true "the still picture asked for first, PickColor only after it was refused" \
        test -n "$screenshot_line" -a "${screenshot_line:-0}" -lt "$call_line"
fi

# Out-of-range values are clamped to 0..1.
backend_answers 0 200 1.5 -0.5 0.5
check_picked "1.5/-0.5/0.5 clamped" "#FF0080"
backend_answers 0 200 2.0 -1 0.999
check_picked "2/-1/0.999 clamped" "#FF00FF"
backend_answers 0 0 0 0 0
check_picked "black picked at once" "#000000"
backend_answers 0 100 0.5 0.25 1.0
check_picked "without the accessibility bridge" "#8040FF" QT_ACCESSIBILITY=0

# A portal that takes its time: the parent window is the main window, which answers its keys
# meanwhile.
backend_answers 0 8000 0.2 0.4 0.6
from=$(monitor_mark) || fatal "the monitor did not write the test's mark"
TAVRIN_ARGS=(--pick --print)
start_tavrin XDG_SESSION_TYPE=wayland DBUS_SESSION_BUS_ADDRESS="$BUS"
MAIN_WIN=$(wait_window Tavrin 10) || fail "the main window did not appear"
wait_until 10 monitor_has "$from" 'member=PickColor' || fail "no PickColor call"
parent=$(monitor_since "$from" | grep -A2 'member=PickColor' | head -n 2 | sed -nE 's/.*string "([^"]*)".*/\1/p')
assert_eq "the parent window is the main window" "$(printf 'x11:%x' "$MAIN_WIN")" "$parent"
activate "$MAIN_WIN"
assert_true "the window answers its keys while the portal picks" key_barrier
wait_exit "$TAVRIN_PID" 20 || fail "the pick did not end"
assert_eq "a slow portal: status" 0 "$EXIT_CODE"
assert_eq "a slow portal: printed" "#336699" "$(cat "$TAVRIN_OUT")"
stop_tavrin

# --- Cancelled and failed picks ------------------------------------------------------------------
backend_answers 1 100
pick
assert_eq "response 1: status" 1 "$EXIT_CODE"
assert_eq "response 1: nothing printed" "" "$OUT"
assert_eq "response 1: nothing said" "" "$ERR"

backend_answers 2 100
check_failed "response 2" "could not pick a colour"

# Esc in the program while the portal's picker is open closes the request.
backend_answers 0 30000 0.5 0.5 0.5
from=$(monitor_mark) || fatal "the monitor did not write the test's mark"
TAVRIN_ARGS=(--pick --print)
start_tavrin XDG_SESSION_TYPE=wayland DBUS_SESSION_BUS_ADDRESS="$BUS"
MAIN_WIN=$(wait_window Tavrin 10) || fail "the main window did not appear"
wait_until 10 monitor_has "$from" 'interface=org.freedesktop.impl.portal.Screenshot; member=PickColor' ||
    fail "the portal did not pass the pick on to its backend"
activate "$MAIN_WIN"
key Escape
wait_exit "$TAVRIN_PID" 10 || fail "Esc did not end the pick"
assert_eq "Esc: status" 1 "$EXIT_CODE"
assert_eq "Esc: nothing printed" "" "$(cat "$TAVRIN_OUT")"
assert_eq "Esc: nothing said" "" "$(cat "$TAVRIN_ERR")"
stop_tavrin
request=$(program_request "$from") || fail "the program's PickColor call was not seen"
# shellcheck disable=SC2317 # called through wait_until
closed() {
    monitor_since "$from" | grep -F "path=$request; interface=org.freedesktop.portal.Request; member=Close" |
        grep -q 'method call'
}
assert_true "Esc: Request.Close called on $request" wait_until 5 closed
# The portal outlives a request closed by a caller that then leaves the bus at once.
assert_true "Esc: the portal still runs after the request's Close and the program's end" portal_alive

# --- A portal that goes away or does not answer ---------------------------------------------------
# check_ended <description> <words of the reason>: the pick started last ended with status 1,
# nothing printed and the reason in one line.
check_ended() {
    assert_eq "$1: status" 1 "$EXIT_CODE"
    assert_eq "$1: nothing printed" "" "$(cat "$TAVRIN_OUT")"
    ERR=$(cat "$TAVRIN_ERR")
    assert_true "$1: the reason on standard error ($(shown "$ERR"))" grep -qF "$2" <<<"$ERR"
    assert_eq "$1: one line said" 1 "$(wc -l <<<"$ERR")"
}

# The portal ends while its picker is open: the pick ends at once.
backend_answers 0 30000 0.5 0.5 0.5
from=$(monitor_mark) || fatal "the monitor did not write the test's mark"
TAVRIN_ARGS=(--pick --print)
start_tavrin XDG_SESSION_TYPE=wayland DBUS_SESSION_BUS_ADDRESS="$BUS"
wait_until 10 monitor_has "$from" 'interface=org.freedesktop.impl.portal.Screenshot; member=PickColor' ||
    fail "the portal did not pass the pick on to its backend"
kill -KILL "$PORTAL_PID"
wait_exit "$TAVRIN_PID" 10 || fail "the pick did not end when the portal went away"
check_ended "portal gone" "the desktop portal went away"
stop_tavrin
stop_portal
start_portal "$TESTS/portals"

# The portal stopped before the pick: it takes the program's first call and never replies. The
# program waits for the bus's 25 seconds, and no longer.
kill -STOP "$PORTAL_PID"
wait_until 10 portal_stopped || fatal "the portal did not stop ($(portal_alive))"
# shellcheck disable=SC2034 # read by start_tavrin
TAVRIN_ARGS=(--pick --print)
start_tavrin XDG_SESSION_TYPE=wayland DBUS_SESSION_BUS_ADDRESS="$BUS"
wait_exit "$TAVRIN_PID" 40 || fail "the pick did not end when the portal gave no reply"
# What the program was given is what the case is about: a portal on the bus that answered nothing.
assert_true "no reply: the portal stayed on the bus, stopped, for the whole pick" portal_stopped
kill -CONT "$PORTAL_PID"
check_ended "portal without a reply" "the desktop portal did not answer"
stop_tavrin

# A portal without a Screenshot backend.
stop_portal
start_portal "$E2E_TMP/portals-without-screenshot"
backend_answers 0 0 0.5 0.5 0.5
check_failed "portal without Screenshot" "the desktop portal cannot take colours"

# No portal on the bus at all.
stop_portal
check_failed "no portal" "no desktop portal is running"

# No session bus at all.
check_failed "no session bus" "no D-Bus session bus" DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_TMP/no-such-bus"

finish
