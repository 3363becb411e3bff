#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The X server going away under a running program, at rest and with the menu open in its own
# event loop: the program ends by itself within 5 seconds, without a crash, instead of hanging.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

# lose_display <description> [action]: a display of its own, the program on it, the action, then
# the X server killed outright.
lose_display() {
    local what=$1 action=${2:-} first=${#E2E_PIDS[@]}
    start_display
    local server=${E2E_PIDS[first]}
    start_main
    [ -n "$action" ] && $action
    local start
    start=$(now_ms)
    kill -KILL "$server"
    if wait_exit "$TAVRIN_PID" 5; then
        pass "$what: the program ends within 5 s ($(($(now_ms) - start)) ms, exit code $EXIT_CODE)"
        assert_true "$what: it ends by itself, not by a signal" [ "$EXIT_CODE" -lt 128 ]
        assert_eq "$what: it says so in one line of its own" \
            "tavrin: the connection to the X server broke: did the X server end?" "$(cat "$TAVRIN_ERR")"
    else
        fail "$what: the program still runs 5 s after its X server was killed"
        stop_tavrin
    fi
    wait "$server" 2>/dev/null
}

show_help_and_open_menu() {
    show_help
    open_menu
}

open_menu() {
    xdotool mousemove --window "$MAIN_WIN" 248 152 mousedown 1 mouseup 1
    wait_until 3 has_popup || fail "the menu opens before the server goes"
}

show_help() {
    key F1
    wait_window "Tavrin Help" 5 >/dev/null || fail "the help window shows before the server goes"
}

lose_display "the main window at rest"
lose_display "the help window shown and the menu open" show_help_and_open_menu
finish
