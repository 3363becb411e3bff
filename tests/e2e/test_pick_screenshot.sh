#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The still picture of the screens that a pick in a Wayland session takes from the desktop portal:
# the real xdg-desktop-portal on a private session bus, with the test backends that
# xdg-desktop-portal-tests ships standing in for a desktop's. Their keyfiles in $XDG_DATA_HOME
# choose the answer: `access` grants the screenshot ([backend] response=0), `screenshot` gives
# [backend] response and delay (ms), and [result] uri for Screenshot, red, green and blue for
# PickColor. tavrin_screenshotprobe takes the picture as the pick does, for a window of its own on
# Xvfb, prints the picture's size and pixels or why there is none, and where the pick would fall
# back, asks PickColor as the pick would. The pick itself, `tavrin --pick --print`, is made over a
# picture twice the screen's size. dbus-monitor shows what was said on the bus.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

PROBE=${TAVRIN_SCREENSHOT_PROBE:-}
[ -x "$PROBE" ] || fatal "TAVRIN_SCREENSHOT_PROBE does not name tavrin_screenshotprobe (ctest sets it)"

start_display
# shellcheck source=portal.sh
source "$(dirname "$0")/portal.sh"
PICTURES="$E2E_TMP/pictures"
mkdir -p "$PICTURES"
start_portal_bus
start_portal

# access_answers <response>: the answer of the dialog that asks whether the program may take
# screenshots.
access_answers() { printf '[backend]\nresponse=%s\n' "$1" >"$PORTAL_DATA/access"; }

# backend_answers <response> <delay ms> <uri>: the screenshot's answer, and PickColor's colour
# #336699 where the pick falls back.
backend_answers() {
    printf '[backend]\nresponse=%s\ndelay=%s\n[result]\nuri=%s\nred=0.2\ngreen=0.4\nblue=0.6\n' "$1" "$2" "$3" \
        >"$PORTAL_DATA/screenshot"
}

# probe <arguments of take...>: takes the picture through the portal and waits for the probe to
# end; sets EXIT_CODE, OUT and ERR.
PROBE_RUN=0
probe() {
    PROBE_RUN=$((PROBE_RUN + 1))
    local out="$E2E_TMP/probe-$PROBE_RUN.out" err="$E2E_TMP/probe-$PROBE_RUN.err" pid
    bus_env QT_QPA_PLATFORM=xcb "$PROBE" take "$@" >"$out" 2>"$err" &
    pid=$!
    E2E_PIDS+=("$pid")
    wait_exit "$pid" 40 || fail "the probe did not end (stderr: $(cat "$err"))"
    OUT=$(cat "$out")
    ERR=$(cat "$err")
}

monitor_since() { tail -n "+$1" "$MONITOR_LOG"; }
monitor_lines() { wc -l <"$MONITOR_LOG"; }
# The program's calls of a member of the portal's Screenshot interface since line $1.
calls_of() { monitor_since "$1" | grep -c "interface=org.freedesktop.portal.Screenshot; member=$2"; }

# The request path of the program's first Screenshot call since line $1 of the monitor's log.
screenshot_request() {
    local call sender token
    call=$(monitor_since "$1" | grep -A12 'interface=org.freedesktop.portal.Screenshot; member=Screenshot' | head -n 13)
    sender=$(sed -nE '1s/.*sender=(:[0-9.]+) .*/\1/p' <<<"$call")
    token=$(grep -A1 '"handle_token"' <<<"$call" | sed -nE 's/.*string "([^"]*)".*/\1/p' | tail -n 1)
    [ -n "$sender" ] && [ -n "$token" ] || return 1
    echo "/org/freedesktop/portal/desktop/request/$(sed -E 's/^://; s/\./_/g' <<<"$sender")/$token"
}

# The known picture's pixel (x, y) (tavrin_screenshotprobe png): red 40x, green 40y, blue 200.
known_pixel() { printf '#%02X%02XC8' $((40 * $1 % 256)) $((40 * $2 % 256)); }

# check_taken <description> <w>x<h> <points...>: the probe's last run took a picture of that size,
# whose pixels at the points are the known picture's.
check_taken() {
    local what=$1 size=$2 point
    shift 2
    assert_eq "$what: status" 0 "$EXIT_CODE"
    assert_eq "$what: taken" "taken $size screen ${SCREEN_WIDTH}x$SCREEN_HEIGHT" "$(head -n 1 <<<"$OUT")"
    for point in "$@"; do
        assert_eq "$what: pixel $point" "pixel $point $(known_pixel "${point%,*}" "${point#*,}")" \
            "$(grep -F "pixel $point " <<<"$OUT")"
    done
    assert_eq "$what: nothing said" "" "$ERR"
}

# check_fell_back <description> <why> <from line>: the probe's last run fell back for that reason,
# and PickColor, asked in its stead, gave the backend's colour.
check_fell_back() {
    assert_eq "$1: status" 0 "$EXIT_CODE"
    assert_eq "$1: fell back" "fallback $2" "$(head -n 1 <<<"$OUT")"
    assert_eq "$1: PickColor's colour" "picked #336699" "$(sed -n 2p <<<"$OUT")"
    assert_eq "$1: PickColor called once" 1 "$(calls_of "$3" PickColor)"
}

PNG="$PICTURES/Screenshot.png"
access_answers 0

# --- A known picture ---------------------------------------------------------------------------
"$PROBE" png "$PNG" 64 48 || fatal "the probe did not write its picture"
backend_answers 0 100 "file://$PNG"
from=$(monitor_lines)
probe 0,0 1,0 0,1 5,3 63,47 64,0
check_taken "a known PNG" 64x48 0,0 1,0 0,1 5,3 63,47
assert_eq "a pixel outside the picture" "pixel 64,0 none" "$(grep -F 'pixel 64,0 ' <<<"$OUT")"
assert_false "a known PNG: the file is gone" test -e "$PNG"
assert_eq "a known PNG: no PickColor" 0 "$(calls_of "$from" PickColor)"
# The call as the program made it: the parent window, its own handle_token, interactive false,
# and the answer's signal subscribed to before the call.
calls=$(monitor_since "$from")
call_line=$(grep -n 'interface=org.freedesktop.portal.Screenshot; member=Screenshot' <<<"$calls" | head -n 1 | cut -d: -f1)
if [ -z "$call_line" ] || ! request=$(screenshot_request "$from"); then
    fail "the program called Screenshot with a handle_token"
else
    pass "a handle_token of the program's own: ${request##*/}"
    call=$(tail -n "+$call_line" <<<"$calls" | head -n 13)
    parent=$(sed -n 2p <<<"$call" | sed -nE 's/.*string "([^"]*)".*/\1/p')
    assert_true "the parent window is an X11 window ($parent)" grep -qE '^x11:[0-9a-f]+$' <<<"$parent"
    assert_true "interactive false" grep -qzE '"interactive"[[:space:]]+variant[[:space:]]+boolean false' <<<"$call"
    match_line=$(head -n "$call_line" <<<"$calls" | grep -n "path='$request'" | grep -F "member='Response'" |
        head -n 1 | cut -d: -f1)
    assert_true "Response on $request subscribed to before the call" test -n "$match_line"
fi

# Twice the screen's size, as at a scale of 2: the picture is taken whole.
"$PROBE" png "$PNG" $((2 * SCREEN_WIDTH)) $((2 * SCREEN_HEIGHT)) || fatal "the probe did not write its picture"
backend_answers 0 0 "file://$PNG"
probe 0,0 2047,1535 1024,768
check_taken "twice the screen's size" "$((2 * SCREEN_WIDTH))x$((2 * SCREEN_HEIGHT))" 0,0 2047,1535 1024,768
assert_false "twice the screen's size: the file is gone" test -e "$PNG"

# The pick itself over that picture, as `tavrin --pick --print`: the still picture over the whole
# screen and the loupe over it, the X pointer and keys. An X pixel covers two by two of the
# picture's: the pixel taken is the one at the top left of those under the hot spot, and an arrow
# moves by one of the picture's pixels.
still_and_loupe() {
    local id info whole=0 other=0
    for id in $(xdotool search --all --pid "$TAVRIN_PID" 2>/dev/null); do
        info=$(xwininfo -id "$id" 2>/dev/null) || continue
        if ! grep -q 'Map State: IsViewable' <<<"$info" || ! grep -q 'Override Redirect State: yes' <<<"$info"; then
            continue
        fi
        if [ "$(sed -nE 's/^ *Width: *//p' <<<"$info")x$(sed -nE 's/^ *Height: *//p' <<<"$info")" == \
            "${SCREEN_WIDTH}x$SCREEN_HEIGHT" ]; then
            whole=1
        else
            other=1
        fi
    done
    [ "$whole$other" == 11 ]
}
# real_pick <description> <expected pixel x,y> <action...>: a pick with the pointer at 300,200 at its
# start; the actions are "at X Y" (the pointer moved there) and "key KEY" (xdotool's names).
real_pick() {
    local what=$1 pixel=$2
    shift 2
    "$PROBE" png "$PNG" $((2 * SCREEN_WIDTH)) $((2 * SCREEN_HEIGHT)) || fatal "the probe did not write its picture"
    backend_answers 0 0 "file://$PNG"
    xdotool mousemove 300 200
    TAVRIN_ARGS=(--pick --print)
    start_tavrin XDG_SESSION_TYPE=wayland DBUS_SESSION_BUS_ADDRESS="$BUS"
    if ! wait_until 15 still_and_loupe; then
        fail "$what: no still picture and loupe (stderr: $(cat "$TAVRIN_ERR"))"
        stop_tavrin
        return
    fi
    while [ $# -gt 0 ]; do
        case $1 in
        at) xdotool mousemove "$2" "$3" && shift 3 ;;
        key) xdotool key "$2" && shift 2 ;;
        esac
    done
    xdotool key Return
    wait_exit "$TAVRIN_PID" 10 || fail "$what: the program did not end"
    stop_tavrin
    assert_eq "$what: status" 0 "$EXIT_CODE"
    assert_eq "$what: the code of the picture's pixel $pixel" "$(known_pixel "${pixel%,*}" "${pixel#*,}")" \
        "$(cat "$TAVRIN_OUT")"
    assert_eq "$what: nothing said" "" "$(cat "$TAVRIN_ERR")"
    assert_false "$what: the file is gone" test -e "$PNG"
}
real_pick "twice the screen's size, the pointer where it was" 600,400
real_pick "twice the screen's size, the pointer moved" 2,2 at 1 1
real_pick "twice the screen's size, Right" 15,22 at 7 11 key Right
real_pick "twice the screen's size, Down, Down, Left" 13,24 at 7 11 key Down key Down key Left
real_pick "twice the screen's size, Shift+Left" 290,200 at 150 100 key shift+Left

# A picture from before the request is read, and left where it is.
"$PROBE" png "$PNG" 8 6 || fatal "the probe did not write its picture"
touch -d '1 hour ago' "$PNG"
backend_answers 0 0 "file://$PNG"
probe 7,5
check_taken "an older file" 8x6 7,5
assert_true "an older file is kept" test -e "$PNG"
rm -f "$PNG"

# --- Where there is no picture, the pick falls back to PickColor --------------------------------
backend_answers 0 0 "file://$PNG"
from=$(monitor_lines)
probe
check_fell_back "a missing file" "the picture's file is missing" "$from"

printf 'not a picture\n' >"$PNG"
from=$(monitor_lines)
probe
check_fell_back "a file that is not PNG" "the picture is not a PNG picture" "$from"
assert_false "a file that is not PNG: removed" test -e "$PNG"

"$PROBE" header "$PNG" 30000 30000 || fatal "the probe did not write its header"
from=$(monitor_lines)
probe
check_fell_back "a header claiming 30000x30000" "the picture is larger than the screens" "$from"
assert_false "a header claiming 30000x30000: removed" test -e "$PNG"

"$PROBE" png "$PNG" 8 6 || fatal "the probe did not write its picture"
backend_answers 0 0 "http://localhost$PNG"
from=$(monitor_lines)
probe
check_fell_back "a uri that is not file:" "the picture is not a local file" "$from"
assert_true "a uri that is not file: nothing removed" test -e "$PNG"

# Response 2 falls back; the backend answers PickColor with 2 as well.
backend_answers 2 0 "file://$PNG"
from=$(monitor_lines)
probe
assert_eq "response 2: fell back" "fallback the portal refused the screenshot" "$(head -n 1 <<<"$OUT")"
assert_eq "response 2: PickColor asked" 1 "$(calls_of "$from" PickColor)"
assert_true "response 2: nothing removed" test -e "$PNG"

# The user refused the program screenshots once (GNOME stores a "Deny" as "no"): the portal answers
# 2 without asking again, and the pick falls back.
screenshot_permission() {
    bus_env dbus-send --session --print-reply --dest=org.freedesktop.impl.portal.PermissionStore \
        /org/freedesktop/impl/portal/PermissionStore org.freedesktop.impl.portal.PermissionStore.SetPermission \
        string:screenshot boolean:true string:screenshot string: "array:string:$1" >/dev/null
}
screenshot_permission no || fatal "the permission store did not take the refusal"
backend_answers 0 0 "file://$PNG"
from=$(monitor_lines)
probe
check_fell_back "screenshots refused" "the portal refused the screenshot" "$from"
assert_true "screenshots refused: nothing removed" test -e "$PNG"
assert_false "screenshots refused: not asked again" grep -q 'member=AccessDialog' <(monitor_since "$from")
screenshot_permission yes || fatal "the permission store did not take the grant"

# --- A cancel, and a request without an answer -----------------------------------------------------
backend_answers 1 0 "file://$PNG"
from=$(monitor_lines)
probe
assert_eq "response 1: status" 0 "$EXIT_CODE"
assert_eq "response 1: a cancel" "cancelled" "$OUT"
assert_eq "response 1: no PickColor" 0 "$(calls_of "$from" PickColor)"
assert_true "response 1: nothing removed" test -e "$PNG"

# The backend answers after 20 s; the request's limit, set to 2 s here, closes it first.
backend_answers 0 20000 "file://$PNG"
from=$(monitor_lines)
probe --answer-timeout 2000
assert_eq "no answer in time: failed" "failed PortalTimedOut" "$OUT"
assert_eq "no answer in time: no PickColor" 0 "$(calls_of "$from" PickColor)"
if request=$(screenshot_request "$from"); then
    # shellcheck disable=SC2317 # called through wait_until
    closed() {
        monitor_since "$from" | grep -F "path=$request; interface=org.freedesktop.portal.Request; member=Close" |
            grep -q 'method call'
    }
    assert_true "no answer in time: Request.Close called on $request" wait_until 5 closed
else
    fail "no answer in time: the Screenshot call was not seen"
fi
assert_true "no answer in time: nothing removed" test -e "$PNG"

finish
