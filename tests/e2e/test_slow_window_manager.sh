#!/usr/bin/env bash
# A window manager slow to let a hidden window go: the help window is hidden and shown again
# (F1 F1) while openbox stands still for a moment, as a busy window manager does. The program then
# asks the X server to hide the window once and to show it once, when the window manager has let
# it go; it sends no further hide and show of its own while it waits. The requests are read off
# the connection through xtrace.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

command -v xtrace >/dev/null || fatal "xtrace is missing (scripts/ensure-packages test installs it)"

start_display
requests="$E2E_TMP/xtrace.log"
TAVRIN_LAUNCHER=(xtrace -n -d "$DISPLAY" -D ":$((${DISPLAY#:} + 100))" -o "$requests" --)
start_tavrin
# xtrace runs the program as its child: the windows carry the program's own process id.
wait_until 5 pgrep -P "$TAVRIN_PID" >/dev/null || fatal "xtrace did not start the program"
TAVRIN_PID=$(pgrep -P "$TAVRIN_PID" | head -n 1)
E2E_PIDS+=("$TAVRIN_PID")
MAIN_WIN=$(wait_window Tavrin 10) || fatal "the main window did not appear (stderr: $(cat "$TAVRIN_ERR"))"
activate "$MAIN_WIN"

help_on_screen() { is_viewable "$HELP_WIN" && wm_state_is "$HELP_WIN" Normal; }
key F1
HELP_WIN=$(wait_window "Tavrin Help" 10) || fatal "F1 did not show the help window"
wait_until 5 help_on_screen || fatal "the window manager did not manage the help window"
activate "$MAIN_WIN"

# The help window's hide and show requests from here on.
window=$(printf '0x%08x' "$HELP_WIN")
from=$(($(wc -l <"$requests") + 1))
requests_of() { tail -n +"$from" "$requests" | grep -cE ": $1 window=$window\$"; }

# The keyboard reaches the main window before the window manager stands still (it may have set
# the active window but not yet given the window the input focus).
copy_barrier || fatal "the main window does not answer its keys"
kill -STOP "$WM_PID"
key F1 F1
copy_barrier || fail "the main window did not copy while the window manager stood still"
# The window manager stands still a while longer: the program waits for it without a clock.
sleep 1.5
kill -CONT "$WM_PID"
assert_true "the help window is on the screen once the window manager goes on" wait_until 5 help_on_screen
copy_barrier || fail "the main window did not copy after the window manager went on"
assert_eq "one hide request for F1" 1 "$(requests_of UnmapWindow)"
assert_eq "one show request for the second F1, none for nothing" 1 "$(requests_of MapWindow)"

key Escape
assert_true "Esc ends the program" wait_until 5 not_running "$TAVRIN_PID"
finish
