#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The program with a real screen reader, as a blind user works with it: Orca on the accessibility
# bus, speaking through speech-dispatcher (espeak-ng, its sound going to libao's null output).
# What Orca says is read from its debug log, whose "SPEECH OUTPUT" lines are the utterances; every
# check waits for the line it expects. The keys are pressed as a keyboard does: the modifier held
# down around the key, so that Orca sees Ctrl+Left as a word move, and the next keys only once
# Orca has had the last ones let go.
# - a box that takes the focus is read with its whole selected text;
# - words move with Ctrl+Left/Right and Ctrl+Shift+Left/Right in the code box and a component box,
#   each word spoken, and Tab moves on afterwards (the program stays responsive);
# - F10 opens the drop-down menu with its first item spoken, Down and Enter choose a preset, and
#   the language items are spoken with their marks.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

WAIT=15 # seconds for one utterance; Orca answers within a second on an idle machine

for tool in orca speech-dispatcher; do
    command -v "$tool" >/dev/null || fatal "$tool is missing (scripts/ensure-packages test installs it)"
done
[ -x /usr/lib/speech-dispatcher-modules/sd_espeak-ng ] ||
    fatal "speech-dispatcher-espeak-ng is missing (scripts/ensure-packages test installs it)"

start_display
start_accessibility_bus

# A private home, settings and runtime directory for Orca and speech-dispatcher, and libao's null
# output for the speech.
export HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/home/.config" XDG_DATA_HOME="$E2E_TMP/home/.local/share"
export XDG_RUNTIME_DIR="$E2E_TMP/runtime" XDG_CACHE_HOME="$E2E_TMP/home/.cache"
mkdir -p "$HOME" "$E2E_TMP/speechd" "$E2E_TMP/orca"
echo "default_driver=null" >"$HOME/.libao"
ln -s /etc/speech-dispatcher/modules "$E2E_TMP/speechd/modules"
cat >"$E2E_TMP/speechd/speechd.conf" <<EOF
LogDir "$E2E_TMP/speechd"
AudioOutputMethod "libao"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
EOF
speechd_socket="$E2E_TMP/speechd.sock"
speech-dispatcher --run-single --timeout 0 --communication-method unix_socket --socket-path "$speechd_socket" \
    --config-dir "$E2E_TMP/speechd" --log-dir "$E2E_TMP/speechd" --pid-file "$E2E_TMP/speechd.pid" \
    >"$E2E_TMP/speechd.out" 2>&1 &
E2E_PIDS+=("$!")
wait_until 10 test -S "$speechd_socket" || fatal "speech-dispatcher did not start: $(cat "$E2E_TMP/speechd.out")"
export SPEECHD_ADDRESS="unix_socket:$speechd_socket"

ORCA_LOG="$E2E_TMP/orca.log"
# Orca writes its debug log through a buffer; its customizations, which it loads at start-up from
# its settings directory, make it write each line as it comes.
cat >"$E2E_TMP/orca/orca-customizations.py" <<EOF
from orca import debug
if debug.debugFile:
    debug.debugFile.reconfigure(line_buffering=True)
EOF
# Orca will not start while any other Orca of the same user runs on the machine (the screen reader
# of the user's own desktop, another test's): it runs in a process namespace of its own, where it
# sees no process but its own, and ends with the namespace.
own_processes=(unshare --pid --mount-proc --kill-child)
[ "$(id -u)" -eq 0 ] || own_processes=(unshare --map-current-user --pid --mount-proc --kill-child)
"${own_processes[@]}" orca --user-prefs "$E2E_TMP/orca" --debug-file "$ORCA_LOG" >"$E2E_TMP/orca.out" 2>&1 &
E2E_PIDS+=("$!")

# What Orca has said, one utterance a line, from the first line of its log after MARK on.
MARK=0
spoken() {
    sed -n "$((MARK + 1)),\$p" "$ORCA_LOG" 2>/dev/null |
        sed -nE "s/^.* - SPEECH OUTPUT: '(.*)' ?(\{.*\})?\$/\1/p"
}
# Starts a new stretch of speech: what was said before does not count.
mark() { MARK=$(wc -l <"$ORCA_LOG"); }
# True once Orca has said the exact utterance since the mark (its trailing space or full stop left
# out).
said() { spoken | sed -E 's/[ .]+$//' | grep -qxF "$1"; }
# hears <what> <utterance>: a check that Orca says the utterance. The test ends at once when Orca
# has fallen silent (the program no longer answers it) or after a few failures, so that a fault
# costs seconds, not a wait for every check.
hears() {
    if wait_until "$WAIT" said "$2"; then
        pass "$1: \"$2\""
        return
    fi
    local heard
    heard=$(spoken | tr '\n' '|')
    fail "$1: Orca did not say \"$2\"; it said: $heard"
    [ -n "$heard" ] || fatal "Orca has said nothing for $WAIT s: the program no longer answers it"
    [ "$E2E_FAILED" -lt 3 ] || fatal "the remaining checks are left out"
}
# The X key name of a key as xdotool is given it.
keysym() {
    case $1 in
    ctrl) echo Control_L ;;
    shift) echo Shift_L ;;
    alt) echo Alt_L ;;
    *) echo "$1" ;;
    esac
}
# orca_had <pressed|released> <key>: true once Orca has had the key's event since the mark.
orca_had() {
    sed -n "$((MARK + 1)),\$p" "$ORCA_LOG" 2>/dev/null | grep -A4 "type=ATSPI_KEY_${1^^}_EVENT" |
        grep -qF "event_string=($(keysym "$2"))"
}
# settle <key...>: waits until Orca has had each key let go, so that the next keys reach the
# program after these, however slowly the accessibility bus hands keys on.
settle() {
    local key
    for key in "$@"; do
        wait_until "$WAIT" orca_had released "$key" || fail "Orca did not have $key let go"
    done
}
# press <modifier...> <key>: presses the modifiers, the key, and lets them go in the opposite order,
# as a hand on a keyboard does.
press() {
    local downs=() ups=() key
    for key in "$@"; do
        downs+=(keydown "$key")
        ups=(keyup "$key" "${ups[@]}")
    done
    xdotool "${downs[@]}" "${ups[@]}"
    settle "$@"
}
# move <what> <utterance> <modifier...> <key>: holds the modifiers down, presses the key, and lets
# the modifiers go only once Orca has said the utterance: Orca takes a move for a word move only
# while Ctrl is down when the caret's move reaches it, as it is under a hand on a keyboard.
move() {
    local what=$1 utterance=$2 modifier ups=()
    shift 2
    local key=${*: -1} modifiers=("${@:1:$#-1}")
    mark
    for modifier in "${modifiers[@]}"; do
        xdotool keydown "$modifier"
        wait_until "$WAIT" orca_had pressed "$modifier" || fail "Orca did not have $modifier held down"
        ups=(keyup "$modifier" "${ups[@]}")
    done
    xdotool key "$key"
    hears "$what" "$utterance"
    xdotool "${ups[@]}"
    settle "$key" "${modifiers[@]}"
}

wait_until "$WAIT" said "Screen reader on" || fatal "Orca did not start: $(tail -n 20 "$E2E_TMP/orca.out")"

# The program without QT_LINUX_ACCESSIBILITY_ALWAYS_ON: the screen reader turns its bridge on.
mark
start_main
hears "the window takes the focus" "Close push button"

# --- The code box --------------------------------------------------------------------------------
mark
press alt h
hears "Alt+H reads the code box's selected code whole" "#808080 selected"
move "Ctrl+Left from the end of the code speaks the word moved over" "808080" ctrl Left
move "Ctrl+Left again speaks the hash" "#" ctrl Left
move "Ctrl+Right speaks the hash moved over" "#" ctrl Right
move "Ctrl+Shift+Right speaks the word it selects" "808080" ctrl shift Right
hears "and that it is selected" "selected"
move "Ctrl+Shift+Left speaks the word it leaves" "808080" ctrl shift Left
hears "and that it is no longer selected" "unselected"
mark
press Tab
hears "Tab moves on from the code box" "Copy <FONT> push button"

# --- A component box -----------------------------------------------------------------------------
mark
press alt r
hears "Alt+R reaches the red slider" "Red: slider 128"
mark
press Tab
hears "Tab reads the red box's selected number whole" "128 selected"
move "Ctrl+Left in the red box speaks the number" "128" ctrl Left
move "Ctrl+Right in the red box speaks the number" "128" ctrl Right
move "Ctrl+Shift+Left in the red box selects the number" "128" ctrl shift Left
hears "and that it is selected" "selected"
move "Ctrl+Shift+Right in the red box leaves the number" "128" ctrl shift Right
hears "and that it is no longer selected" "unselected"
mark
press Tab
hears "Tab moves on from the red box" "Green: slider 128"

# --- The drop-down menu from the keyboard ----------------------------------------------------------
mark
press F10
hears "F10 opens the menu on its first item" "Black"
mark
press Down
hears "Down speaks the next preset" "Red"
mark
press Return
hears "Enter chooses it: the focus is back on the green slider, now at 0" "Green: slider 0"
set_clipboard_text "barrier"
mark
press alt c
wait_until 5 clipboard_is_not "barrier"
assert_eq "the preset chosen from the keyboard is the colour copied" "<FONT COLOR=#FF0000> </FONT>" "$(clipboard_text)"

mark
press F10
hears "F10 opens the menu again" "Black"
mark
press Up
hears "Up goes round to Help, the last item" "Help"
mark
press Up
hears "Up reaches the unmarked language item" "Finnish"
mark
press Up
hears "Up reaches the marked language item, its mark spoken" "English checked"
mark
press Escape
hears "Esc closes the menu and the focus is where it was" "Green: slider 0"

assert_true "the program still runs" is_running "$TAVRIN_PID"
xdotool key Escape
assert_true "Esc still closes the main window" wait_exit "$TAVRIN_PID" 5

finish
