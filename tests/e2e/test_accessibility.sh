#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Every command is reachable through assistive technology: on the accessibility bus (AT-SPI) the
# windows are frames named by their titles, the drop-down button opens its menu through its press
# action, the menu's items choose a preset, switch the language and show the help window, and the
# help window's icon is an image described by its tooltip. The checks themselves are made by
# accessibility_driver.py, which talks to the program as a screen reader would.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

DRIVER="$(dirname "$0")/accessibility_driver.py"
PYTHON=/usr/bin/python3 # the system's, which has python3-pyatspi
command -v "$PYTHON" >/dev/null || fatal "$PYTHON is missing (scripts/ensure-packages test installs it)"
"$PYTHON" -c 'import pyatspi' 2>/dev/null ||
    fatal "python3-pyatspi is missing (scripts/ensure-packages test installs it)"

start_display
start_accessibility_bus

start_main QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The focus starts on Close; Right moves it to the swatch frame, which the driver reads.
key Right

# The driver's verdicts, one a line, become this script's.
driver_out="$E2E_TMP/driver.out"
timeout 120 "$PYTHON" "$DRIVER" >"$driver_out" 2>"$E2E_TMP/driver.err"
driver_status=$?
while IFS= read -r line; do
    case $line in
    ok:*) pass "${line#ok: }" ;;
    FAIL:*) fail "${line#FAIL: }" ;;
    *) echo "$line" ;;
    esac
done <"$driver_out"
if [ "$driver_status" -ne 0 ]; then
    cat "$E2E_TMP/driver.err"
    grep -q '^FAIL:' "$driver_out" || fail "the accessibility driver ended with status $driver_status"
fi

# --- A screen reader hears one "shown" for one show -----------------------------------------------
# The help window is hidden and shown again while the window manager stands still: the program holds
# the show until the window manager has let the window go, and a screen reader hears "hidden" once
# and "shown" once, when the window reaches the screen. A last F1 marks the end: its "hidden" comes
# after everything before it. The program speaks Finnish by now: Copy is Alt+K ("&Kopioi").
copied_with_alt_k() {
    set_clipboard_text "barrier"
    key alt+k
    wait_until 5 clipboard_is_not "barrier"
}
showing_log="$E2E_TMP/showing.log"
"$PYTHON" -c '
import pyatspi
def heard(event):
    if event.source is not None and event.source.name == "Tavrin Help" and event.source.getRole() == pyatspi.ROLE_FRAME:
        print("shown" if event.detail1 else "hidden", flush=True)
pyatspi.Registry.registerEventListener(heard, "object:state-changed:showing")
print("listening", flush=True)
pyatspi.Registry.start()
' >"$showing_log" 2>"$E2E_TMP/showing.err" &
E2E_PIDS+=("$!")
wait_until 10 grep -qx listening "$showing_log" || fail "the accessibility listener did not start: $(cat "$E2E_TMP/showing.err")"
activate "$MAIN_WIN"
HELP_WIN=$(wait_window "Tavrin Help" 5) || {
    key F1
    HELP_WIN=$(wait_window "Tavrin Help" 5)
} || fatal "the help window is not shown"
copied_with_alt_k || fail "the main window does not answer its keys"
: >"$showing_log"
kill -STOP "$WM_PID"
key F1 F1
copied_with_alt_k || fail "the main window did not copy while the window manager stood still"
kill -CONT "$WM_PID"
wait_until 5 wm_state_is "$HELP_WIN" Normal || fail "the help window did not come back"
wait_until 5 is_viewable "$HELP_WIN"
key F1
wait_until 10 grep -qx hidden <(tail -n 1 "$showing_log")
heard=$(tr '\n' ' ' <"$showing_log")
assert_eq "hidden and shown again while the window manager stood still: a screen reader heard" \
    "hidden shown hidden " "$heard"

assert_true "the program still runs" is_running "$TAVRIN_PID"
key Escape
assert_true "Esc still closes the main window" wait_exit "$TAVRIN_PID" 5

finish
