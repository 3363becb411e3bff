#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Announcements (controls/Announcement.h) as Orca 43 speaks them, from a small program of the test
# tree (tests/announcer) whose text box keeps the focus while a tool window of its own, the shape
# of the loupe, holds the keyboard and the pointer:
# - a text announced from the focused window is spoken, "notification" before it;
# - while the tool window holds the keyboard, a text announced from the main window and one from
#   the tool window itself are spoken;
# - of three texts announced at once only the last is spoken;
# - Finnish texts are spoken as given.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"
# shellcheck source=orca.sh
source "$(dirname "$0")/orca.sh"

[ -x "${TAVRIN_ANNOUNCER:-}" ] || fatal "TAVRIN_ANNOUNCER does not name the announcer program (ctest sets it)"

start_display
start_accessibility_bus
start_orca

# press <key>: presses and lets go the key, and waits until Orca has had it let go, so that the
# next key reaches the program after it.
press() {
    xdotool key "$1"
    wait_until "$ORCA_WAIT" orca_let_go "$1" || fail "Orca did not have $1 let go"
}
grabbed() { grep -c '^grabbed$' "$TAVRIN_OUT"; }
grabbed_more_than() { [ "$(grabbed)" -gt "$1" ]; }
# grab: F2 in the main window, and a wait until the tool window holds keyboard and pointer.
grab() {
    local before
    before=$(grabbed)
    mark
    press F2
    wait_until 10 grabbed_more_than "$before" || fatal "the tool window did not grab the keyboard: $(tail -n 30 "$TAVRIN_ERR" | tr '\n' '|')"
}

TAVRIN=$TAVRIN_ANNOUNCER
TAVRIN_ARGS=("#FF8000" "Sample size 5 by 5" "#010101" "#020202" "#030303" "#040404"
    "Colour taken: #123456" "Näytteen koko 7 × 7" "Poiminta peruttu")
mark
start_tavrin
hears "the window takes the focus" "Code text"

mark
press F3
hears "a text announced from the focused window" "notification #FF8000"

grab
mark
press Right
hears "from the main window while the tool window holds the keyboard" "notification Sample size 5 by 5"
mark
press Left
hears "from the tool window itself" "notification #010101"
mark
press Up
hears "of three texts at once, the last" "notification #040404"
assert_false "the first of them is not spoken" said "notification #020202"
assert_false "the second of them is not spoken" said "notification #030303"
mark
press Escape
hears "when the tool window lets go" "notification Colour taken: #123456"

grab
mark
press Right
hears "a Finnish text, as given" "notification Näytteen koko 7 × 7"
mark
press Escape
hears "another Finnish text" "notification Poiminta peruttu"

assert_true "the program still runs" is_running "$TAVRIN_PID"
finish
