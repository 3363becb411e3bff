#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Copy: the code box's text goes to the real clipboard as one plain-text HTML fragment, replacing
# whatever was there, and a clipboard manager keeps it after the program has ended.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

ICON="$(dirname "$0")/../../resources/icons/tavrin-32.png"

start_display

# A picture on the clipboard before the program copies.
set_clipboard_file image/png "$ICON"
assert_true "a PNG image is on the clipboard before Copy" clipboard_offers image/png

start_main

# copy_code <description> <keys typed into the code box> <expected code in the fragment>:
# Alt+H, select all, type (or clear), then Alt+C.
copy_code() {
    key alt+h
    key ctrl+a
    if [ -n "$2" ]; then type_text "$2"; else key BackSpace; fi
    key alt+c
    wait_clipboard "$1" "$(fragment "$3")"
}

copy_code "typed #123456 is copied as its fragment" "#123456" "#123456"

# Text targets only: the X selection's own targets and the usual names of plain text.
targets=$(clipboard_targets)
assert_false "the image is gone after Copy" grep -q '^image/' <<<"$targets"
assert_true "text is offered" grep -qE '^(UTF8_STRING|text/plain.*)$' <<<"$targets"
others=$(grep -vxE 'TARGETS|MULTIPLE|TIMESTAMP|SAVE_TARGETS|UTF8_STRING|STRING|TEXT|COMPOUND_TEXT|text/plain(;charset=utf-8)?' <<<"$targets" | tr '\n' ' ')
assert_eq "no target besides text" "" "$others"

copy_code "an invalid code is copied unchanged" "#12" "#12"
copy_code "an empty code box gives an empty code" "" ""
copy_code "lower-case letters are upper-cased" "#abcdef" "#ABCDEF"

# Copy twice: the same single fragment and the same targets.
set_clipboard_text "before"
key alt+c
key alt+c
wait_clipboard "Copy twice leaves one fragment" "$(fragment '#ABCDEF')"
assert_eq "Copy twice offers the same targets" "$targets" "$(clipboard_targets)"

# --- A clipboard manager keeps the fragment after the program ends ----------------------------
# parcellite with its history saved to a file: the file shows when it has taken the fragment in.
manager_home="$E2E_TMP/manager"
mkdir -p "$manager_home/config/parcellite" "$manager_home/data"
printf '[rc]\nsave_history=true\nrestore_empty=true\n' >"$manager_home/config/parcellite/parcelliterc"
HOME="$manager_home" XDG_CONFIG_HOME="$manager_home/config" XDG_DATA_HOME="$manager_home/data" \
    parcellite -n >"$E2E_TMP/parcellite.log" 2>&1 &
E2E_PIDS+=("$!")
manager_has() { [ -f "$manager_home/data/parcellite/history" ] && grep -qaF "$1" "$manager_home/data/parcellite/history"; }

copy_code "the fragment is copied with a clipboard manager running" "#0A0B0C" "#0A0B0C"
if ! wait_until 10 manager_has "$(fragment '#0A0B0C')"; then
    cat "$E2E_TMP/parcellite.log"
    fatal "the clipboard manager did not take in the fragment"
fi
key Escape
wait_exit "$TAVRIN_PID" 5
assert_eq "Esc ends the program with exit code 0" 0 "$EXIT_CODE"
wait_clipboard "the clipboard manager keeps the fragment after the program has ended" "$(fragment '#0A0B0C')"

finish
