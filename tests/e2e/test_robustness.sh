#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Hostile input from the user's side: 10,000 pasted characters in every box, non-ASCII, control
# and right-to-left text, a slider key held for 300 repeats, F1 held, the menu opened and closed
# 100 times and Copy 100 times in a row. The program must keep running with the state the rules
# give (read back through Copy and the clipboard) and must not grow in memory.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

start_display
start_main

sanitized=no
sanitized_build && sanitized=yes

rss_kb() { sed -nE 's/^VmRSS:[[:space:]]*([0-9]+) kB/\1/p' "/proc/$TAVRIN_PID/status"; }

# The program's X windows (top-level, menu and helper windows), by the resource base of its ids.
x_window_count() {
    local base=$(($1 & ~0x1fffff)) id n=0
    for id in $(xwininfo -root -tree 2>/dev/null | sed -nE 's/^ *(0x[0-9a-f]+) .*/\1/p'); do
        [ $((id & ~0x1fffff)) -eq "$base" ] && n=$((n + 1))
    done
    echo "$n"
}

alive() { is_running "$TAVRIN_PID" && is_viewable "$MAIN_WIN"; }

repeat_text() { # <text> <count>
    local out= i
    for ((i = 0; i < $2; i++)); do out+=$1; done
    printf '%s' "$out"
}

focus_box() {
    case $1 in
    R) key alt+r Tab ;;
    G) key alt+g Tab ;;
    B) key alt+b Tab ;;
    HTML) key alt+h ;;
    esac
}

# paste_into <box> <text>: the text on the clipboard, then select all and Ctrl+V in the box.
paste_into() {
    set_clipboard_text "$2"
    focus_box "$1"
    key ctrl+a ctrl+v
}

# box_holds <description> <box> <text>: the box's whole text, copied out with Ctrl+A, Ctrl+C.
box_holds() {
    focus_box "$2"
    key ctrl+a ctrl+c
    wait_clipboard "$1" "$3"
}

# code_is <description> <text>: Copy puts the fragment of exactly this code box text.
code_is() {
    key alt+c
    wait_clipboard "$1" "$(fragment "$2")"
}

# The memory after start-up is measured once the program has answered a key: by then it has
# handled everything before it, the main window's first paint included.
code_is "the program answers after start-up" "#808080"
rss_start=$(rss_kb)
inputs=0

# --- 10,000 characters pasted into each box: cut at the box's limit -----------------------------
paste_into R "  42$(repeat_text x 9996)"
box_holds "10,000 characters in the red box: cut at 6" R "  42xx"
code_is "the red box's value 42 shows in the code" "#2A8080"
paste_into G "000016$(repeat_text 9 9994)"
box_holds "10,000 characters in the green box: cut at 6" G "000016"
code_is "the green box's value 16 shows in the code" "#2A1080"
paste_into B "-$(repeat_text 9 9999)"
box_holds "10,000 characters in the blue box: cut at 6" B "-99999"
code_is "the blue box's value -99999 shows as 00 in the code" "#2A1000"
paste_into HTML "#abcdef$(repeat_text 0 9993)"
code_is "10,000 characters in the code box: cut at 16 and upper-cased" "#ABCDEF000000000"
box_holds "the invalid code changed no component box" R "  42xx"
inputs=$((inputs + 4))
assert_true "after the long pastes the program runs with its window shown" alive

# --- Non-ASCII and right-to-left text ----------------------------------------------------------
paste_into R "１２８"
box_holds "full-width digits stay in the red box" R "１２８"
code_is "full-width digits count as no number" "#001000"
paste_into G "١٢٨"
code_is "Arabic-Indic digits count as no number" "#000000"
paste_into B "12مرحبا"
box_holds "Arabic text after a number: the blue box keeps 6 characters" B "12مرحب"
code_is "the number before the Arabic text counts" "#00000C"
paste_into HTML "ä#ö"
code_is "ä#ö in the code box is upper-cased and kept" "Ä#Ö"
paste_into HTML "#שלום"
code_is "Hebrew in the code box is kept as typed" "#שלום"
paste_into HTML $'\u200f#123456'
code_is "a right-to-left mark before a code makes it invalid" $'\u200f#123456'
box_holds "the invalid codes changed no component box" B "12مرحب"
paste_into HTML "#0a0b0c"
code_is "after all that a pasted valid code takes effect" "#0A0B0C"
box_holds "the valid code set the green box" G "11"
inputs=$((inputs + 8))

# --- Control characters ------------------------------------------------------------------------
# A box takes only what it can show: tab, \x01, DEL and the C1 controls stay out.
paste_into G $'\t7\x01'
box_holds "tab and \\x01 stay out of the green box" G '7'
code_is "the green box counts 7" "#0A070C"
paste_into R $'\x7f5\xc2\x85'
code_is "DEL and NEL stay out of the red box: it counts 5" "#05070C"
paste_into HTML $'#12\x013456'
code_is "a control character pasted into a code leaves a valid code" '#123456'
inputs=$((inputs + 3))
assert_true "after non-ASCII and control input the program runs" alive

# --- A slider key held for 300 repeats ------------------------------------------------------------
paste_into HTML "#102030"
code_is "a known colour before the held keys" "#102030"
key alt+r
xdotool key --repeat 300 --delay 2 Right
code_is "Right held 300 times on the red slider ends at 255" "#FF2030"
box_holds "the red box shows 255" R "255"
key alt+g
xdotool key --repeat 300 --delay 2 Left
code_is "Left held 300 times on the green slider ends at 0" "#FF0030"

# --- F1 held -----------------------------------------------------------------------------------
# Each repeat toggles the help window faster than the window manager maps and withdraws it; the
# window must still end in the state the count of presses gives, on the screen as well as in the
# program, round after round.
help_win=$(find_window "Tavrin Help")
help_on_screen() { is_viewable "$help_win" && wm_state_is "$help_win" Normal; }
xdotool key --repeat 100 --delay 2 F1
assert_true "F1 held 100 times: the program runs" alive
assert_true "F1 held 100 times: the help window ends hidden" key_barrier
shown_rounds=0
for round in 1 2 3 4 5; do
    xdotool key --repeat 101 --delay 2 F1
    # Once the program has handled every press, the help window is shown, or about to be once the
    # window manager has let go of it after the last hide; then nothing more changes it.
    copy_barrier || break
    wait_until 5 help_on_screen || break
    key F1
    wait_until 5 not_viewable "$help_win" || break
    shown_rounds=$round
done
assert_eq "F1 held 101 times, 5 rounds: the help window ends shown each time and one more F1 hides it" 5 "$shown_rounds"
assert_true "the main window is active after the held keys" wait_until 5 is_active "$MAIN_WIN"

# --- The menu opened and closed 100 times --------------------------------------------------------
open_and_close_menu() {
    xdotool mousemove --window "$MAIN_WIN" 248 152 mousedown 1 mouseup 1
    wait_until 3 has_popup || return 1
    key Escape
    wait_until 3 no_popup
}
open_and_close_menu || fail "the menu opens and closes once"
windows_before=$(x_window_count "$MAIN_WIN")
rss_before_cycles=$(rss_kb)
menu_failures=0
for ((i = 0; i < 100; i++)); do
    open_and_close_menu || menu_failures=$((menu_failures + 1))
done
assert_eq "the menu opened and closed 100 times" 0 "$menu_failures"
assert_true "no pop-up is left over" no_popup
assert_eq "no X window is left over from the menu" "$windows_before" "$(x_window_count "$MAIN_WIN")"
assert_true "after the menu F1 reaches the main window" key_barrier

# --- Copy 100 times in a row, each of another colour --------------------------------------------
key alt+b
keys=()
for ((i = 0; i < 100; i++)); do keys+=(Right alt+c); done
xdotool key --delay 2 "${keys[@]}"
# Blue 0x30 + 100 = 0x94.
wait_clipboard "after 100 copies the clipboard holds exactly the last fragment" "$(fragment '#FF0094')"
assert_true "after 100 copies the program runs" alive

# --- Memory ---------------------------------------------------------------------------------------
rss_end=$(rss_kb)
echo "inputs pasted: $inputs; keys held: 300 Right, 300 Left, $((100 + 2 + 102 * 5)) F1; menu cycles: 101; copies: 100"
echo "resident memory: $rss_start kB after start-up, $rss_before_cycles kB before the menu and Copy" \
    "cycles, $rss_end kB at the end ($(((rss_end - rss_start) / 1024)) MB more than after start-up)"
if [ "$sanitized" == yes ]; then
    echo "(sanitizer build: freed memory stays in quarantine, so growth is not judged)"
else
    assert_true "resident memory grew by at most 8 MB" [ $((rss_end - rss_start)) -le 8192 ]
    assert_true "the menu and Copy cycles added at most 1 MB" [ $((rss_end - rss_before_cycles)) -le 1024 ]
fi

key Escape
wait_exit "$TAVRIN_PID" 10
assert_eq "the program ends normally after all this" 0 "$EXIT_CODE"

finish
