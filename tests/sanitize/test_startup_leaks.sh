#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A sanitizer build of the program started and closed under a real X server leaves no leak of
# its own: LeakSanitizer checks at the normal end, and only leaks made wholly inside the system
# libraries are suppressed (lsan.supp). Meaningful only for a build with TAVRIN_SANITIZE=ON.
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh" "${1:-}"

if ! sanitized_build; then
    echo "SKIP: $TAVRIN is not built with AddressSanitizer (configure with -DTAVRIN_SANITIZE=ON)"
    exit 0
fi

start_display

# run_and_close <description> <how to close> [actions...]: starts the program with its reports
# written to files, runs the actions, closes it and checks the exit code and the reports.
run_and_close() {
    local what=$1 close=$2 reports
    shift 2
    reports="$E2E_TMP/reports-$((TAVRIN_RUN + 1))"
    mkdir -p "$reports"
    start_main "ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}:detect_leaks=1:log_path=$reports/asan"
    local action
    for action in "$@"; do $action; done
    $close
    wait_exit "$TAVRIN_PID" 20
    assert_eq "$what: the program ends with exit code 0" 0 "$EXIT_CODE"
    local found
    found=$(find "$reports" -type f -size +0 | sort)
    if [ -z "$found" ]; then
        pass "$what: no leak and no sanitizer report"
    else
        fail "$what: sanitizer report(s)"
        cat $found
    fi
}

close_with_escape() { key Escape; }
close_with_wm() { wm_close "$MAIN_WIN"; }
show_help() { key F1 && wait_window "Tavrin Help" 5 >/dev/null; }
open_and_close_menu() {
    xdotool mousemove --window "$MAIN_WIN" 248 152 mousedown 1 mouseup 1
    wait_until 5 has_popup
    key Escape
    wait_until 5 no_popup
}
copy_fragment() {
    key alt+c
    wait_clipboard "Copy in the sanitizer build" "$(fragment '#808080')"
}

run_and_close "start-up and Esc" close_with_escape
run_and_close "help, menu and Copy, then the close box" close_with_wm \
    show_help open_and_close_menu copy_fragment

finish
