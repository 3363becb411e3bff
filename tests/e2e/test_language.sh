#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The start-up language follows the locale: Finnish exactly when its language is Finnish. The copy
# button's accelerator tells which captions are in force: Alt+K (Kopioi) in Finnish, Alt+C (Copy)
# in English.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

for l in fi_FI.utf8 sv_FI.utf8 en_US.utf8; do
    if ! locale -a | grep -qixF "$l"; then
        echo "FATAL: locale $l is missing (scripts/ensure-packages test generates it)" >&2
        exit 2
    fi
done

start_display

# check_language <description> <copy key> <inert key> <start_tavrin arguments...>
check_language() {
    local what=$1 copy=$2 inert=$3
    shift 3
    start_main "$@"
    set_clipboard_text "before"
    key "$inert"
    # Once F1 has shown the help window, the key before it has been handled.
    if key_barrier && clipboard_is "before"; then
        pass "$what: $inert does not copy"
    else
        fail "$what: $inert does not copy (clipboard: '$(clipboard_text)')"
    fi
    key "$copy"
    wait_clipboard "$what: $copy copies" "$(fragment '#808080')"
    key Escape
    wait_exit "$TAVRIN_PID" 5
    assert_eq "$what: Esc ends the program with exit code 0" 0 "$EXIT_CODE"
}

check_language "fi_FI, LC_ALL unset" alt+k alt+c LANG=fi_FI.UTF-8 -u LC_ALL
check_language "fi_FI, LC_ALL fi_FI" alt+k alt+c LANG=fi_FI.UTF-8 LC_ALL=fi_FI.UTF-8
check_language "sv_FI" alt+c alt+k LANG=sv_FI.UTF-8 LC_ALL=sv_FI.UTF-8
check_language "en_US" alt+c alt+k LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8

finish
