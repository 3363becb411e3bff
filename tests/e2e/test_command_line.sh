#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The command line: --help and --version answer without a display, in the language the program
# would start in; a bad argument is named in one line and opens no window; --colour sets the start
# colour and --print writes the final code when the window is closed; Qt's own options still work.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

# run_alone <stdout file> <stderr file> <env arguments...> -- <program arguments...>: runs the
# program in the foreground with only the given environment (and PATH, HOME, a sanitizer build's
# settings), no display at all unless named; sets RUN_STATUS.
run_alone() {
    local out=$1 err=$2 environment=() name
    shift 2
    for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
        [ -z "${!name:-}" ] || environment+=("$name=${!name}")
    done
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        environment+=("$1")
        shift
    done
    shift
    env -i PATH=/usr/bin:/bin HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/runtime" "${environment[@]}" \
        timeout 20 "$TAVRIN" "$@" >"$out" 2>"$err"
    RUN_STATUS=$?
}
mkdir -p "$E2E_TMP/home" "$E2E_TMP/runtime"
chmod 700 "$E2E_TMP/runtime"
OUT=$E2E_TMP/alone.out
ERR=$E2E_TMP/alone.err

# --- --help and --version without a display, in both languages -----------------------------------
for row in "en_US:LANG=en_US.UTF-8:English" "fi_FI:LANG=fi_FI.UTF-8:Finnish" \
    "fi_FI with LC_ALL fi_FI:LANG=fi_FI.UTF-8 LC_ALL=fi_FI.UTF-8:Finnish" \
    "sv_FI:LANG=sv_FI.UTF-8 LC_ALL=sv_FI.UTF-8:English" "fi_FI under LC_ALL en_US:LANG=fi_FI.UTF-8 LC_ALL=en_US.UTF-8:English"; do
    IFS=: read -r what locale language <<<"$row"
    read -ra locale <<<"$locale"
    if [ "$language" == Finnish ]; then usage="Käyttö: tavrin [valitsimet]"; else usage="Usage: tavrin [options]"; fi
    for option in --help -h; do
        run_alone "$OUT" "$ERR" "${locale[@]}" -- "$option"
        assert_eq "$what, no display: $option ends with status 0" 0 "$RUN_STATUS"
        assert_eq "$what, no display: $option answers in $language" "$usage" "$(head -n 1 "$OUT")"
        assert_true "$what, no display: $option lists --colour and --print" \
            grep -q -- '--colour, --color <.*--print' <(tr '\n' ' ' <"$OUT")
        assert_eq "$what, no display: $option says nothing on standard error" "" "$(cat "$ERR")"
    done
    run_alone "$OUT" "$ERR" "${locale[@]}" -- --version
    assert_eq "$what, no display: --version ends with status 0" 0 "$RUN_STATUS"
    assert_eq "$what, no display: --version names the program and its version" "tavrin 1.0.0" "$(cat "$OUT")"
    assert_eq "$what, no display: --version says nothing on standard error" "" "$(cat "$ERR")"
done
# The help's language is the one the window starts in (test_language.sh checks the window under
# the same locales).

# --- A bad argument: one line naming it, status 1, and the display is never asked ----------------
# The display given is an X server that never answers: a program that connected to it would wait
# there, so an answer at once shows that nothing was shown.
start_silent_x_server
bad_argument() { # <description> <expected part of the line> <arguments...>
    local what=$1 named=$2
    shift 2
    run_alone "$OUT" "$ERR" LANG=en_US.UTF-8 DISPLAY="$SILENT_DISPLAY" -- "$@"
    assert_eq "$what: status 1" 1 "$RUN_STATUS"
    assert_eq "$what: one line on standard error" 1 "$(wc -l <"$ERR")"
    assert_true "$what: the line names it ($named)" grep -qF -- "$named" "$ERR"
    assert_true "$what: the line points to --help" grep -qF -- "'tavrin --help'" "$ERR"
    assert_eq "$what: nothing on standard output" "" "$(cat "$OUT")"
}
bad_argument "an unknown option" "Unknown option '--colur'" --colur '#336699'
bad_argument "an unknown single-dash option" "Unknown option '-q'" -q
bad_argument "a code without #" "'336699' is not a colour code" --colour 336699
bad_argument "a code of five digits" "'#33669' is not a colour code" --color='#33669'
bad_argument "a code that is not hexadecimal" "'#33669g' is not a colour code" --colour '#33669g'
bad_argument "a missing code" "Missing value after '--colour'" --print --colour
bad_argument "a value given to --print" "Unexpected value after '--print'" --print=yes
bad_argument "an argument that is no option" "Unexpected argument 'red'" red
bad_argument "a missing value of Qt's option" "Missing value after '-platform'" -platform
bad_argument "a form of Qt's option that Qt does not read" "Unknown option '--platform=offscreen'" --platform=offscreen
bad_argument "-display= that Qt does not read" "Unknown option '-display=:1'" -display=:1
bad_argument "an even sample size" "'4' is not a size for --sample" --pick --print --sample 4
bad_argument "a sample size out of range" "'11' is not a size for --sample" --pick --sample=11
bad_argument "a missing sample size" "Missing value after '--sample'" --pick --sample
bad_argument "a newline in an option, escaped" "Unknown option '--bo\\ngus'" $'--bo\ngus'
bad_argument "a code of 100 000 characters, cut" "'#AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA…' is not" \
    --colour "#$(printf 'A%.0s' {1..100000})"
assert_false "no bad argument came near the display" silent_x_connected

run_alone "$OUT" "$ERR" LANG=fi_FI.UTF-8 -- --colour '#12'
assert_eq "in Finnish, a bad code: status 1" 1 "$RUN_STATUS"
assert_eq "in Finnish, a bad code: the line" \
    "tavrin: '#12' ei ole värikoodi: anna # ja kuusi heksadesimaalinumeroa, esimerkiksi #336699. Lisätietoja: 'tavrin --help'." \
    "$(cat "$ERR")"
# Each Finnish message in one line, whatever the argument holds.
finnish_line() { # <description> <expected line> <arguments...>
    local what=$1 line=$2
    shift 2
    run_alone "$OUT" "$ERR" LANG=fi_FI.UTF-8 -- "$@"
    assert_eq "in Finnish, $what: status 1" 1 "$RUN_STATUS"
    assert_eq "in Finnish, $what: the line" "$line Lisätietoja: 'tavrin --help'." "$(cat "$ERR")"
}
finnish_line "a missing value" "tavrin: Valitsimen '--colour' arvo puuttuu." --print --colour
finnish_line "a value given to --print" "tavrin: Valitsin '--print' ei ota arvoa." --print=yes
finnish_line "an even sample size" "tavrin: '2' ei ole valitsimen --sample koko: anna 1, 3, 5, 7 tai 9." --pick --sample 2
finnish_line "a newline in an argument" "tavrin: Ylimääräinen argumentti 'a\\nb'." $'a\nb'
finnish_line "an argument of 100 characters" "tavrin: Ylimääräinen argumentti '$(printf 'z%.0s' {1..79})…'." \
    "$(printf 'z%.0s' {1..100})"

# --- The start colour ------------------------------------------------------------------------------
start_display
TAVRIN_ARGS=(--colour '#336699')
start_main
set_clipboard_text "before"
key alt+c
wait_clipboard "--colour #336699: the code box holds it" "$(fragment '#336699')"
# The red slider stands at 0x33: one step right makes it 0x34.
key alt+r Right
key alt+c
wait_clipboard "--colour #336699: the red slider stands at 51" "$(fragment '#346699')"
key Escape
wait_exit "$TAVRIN_PID" 5
assert_eq "--colour without --print: status 0" 0 "$EXIT_CODE"
assert_eq "--colour without --print: nothing on standard output" "" "$(cat "$TAVRIN_OUT")"

TAVRIN_ARGS=(--color=#abcdef)
start_main
set_clipboard_text "before"
key alt+c
wait_clipboard "--color=#abcdef, lower case: shown upper case" "$(fragment '#ABCDEF')"
stop_tavrin

# --- --print: the code at the end, after a change made with the keyboard ----------------------------
TAVRIN_ARGS=(--colour '#336699' --print)
start_main
key alt+r End
key alt+c
wait_clipboard "--print: the red slider moved to the end" "$(fragment '#FF6699')"
key Escape
wait_exit "$TAVRIN_PID" 5
assert_eq "--print, Esc: status 0" 0 "$EXIT_CODE"
assert_eq "--print, Esc: the final code and a newline" "#FF6699" "$(cat "$TAVRIN_OUT")"
assert_eq "--print, Esc: exactly 8 bytes" 8 "$(wc -c <"$TAVRIN_OUT")"

TAVRIN_ARGS=(--print)
start_main
key alt+h ctrl+a
type_text "#0a0b0c"
copy_barrier
key alt+h ctrl+a
type_text "#12"
# A half-typed code: the colour shown is still the last valid one.
key Escape
wait_exit "$TAVRIN_PID" 5
assert_eq "--print after typing a code and a half-typed one: the colour shown" "#0A0B0C" "$(cat "$TAVRIN_OUT")"

# --- --print after a close by the window manager, and after Close ------------------------------
TAVRIN_ARGS=(--print --colour '#102030')
start_main
wm_close "$MAIN_WIN"
wait_exit "$TAVRIN_PID" 5
assert_eq "--print, the window manager's close: status 0" 0 "$EXIT_CODE"
assert_eq "--print, the window manager's close: the code" "#102030" "$(cat "$TAVRIN_OUT")"

# The menu's White item, then a click on Close.
TAVRIN_ARGS=(--print)
start_main
read -r cx cy _ _ < <(client_geometry "$MAIN_WIN")
xdotool mousemove --sync $((cx + 248)) $((cy + 152)) click 1
assert_true "the menu opens" wait_until 3 has_popup
key w
assert_true "the menu closes on W" wait_until 3 no_popup
xdotool mousemove --sync $((cx + 124)) $((cy + 151)) click 1
wait_exit "$TAVRIN_PID" 5
assert_eq "--print, White then a click on Close: the code" "#FFFFFF" "$(cat "$TAVRIN_OUT")"

# --- Ended by a signal, it prints nothing ----------------------------------------------------------
# Without --print the status stays 0, as for every way the window is closed.
TAVRIN_ARGS=()
start_main
kill -TERM "$TAVRIN_PID"
wait_exit "$TAVRIN_PID" 5
assert_eq "SIGTERM without --print: status 0" 0 "$EXIT_CODE"

# With --print the program tidies up, then ends by the signal itself, so that the caller (a shell
# loop under Ctrl+C, say) sees what ended it.
TAVRIN_ARGS=(--print)
for entry in "TERM 15" "INT 2" "HUP 1"; do
    read -r name number <<<"$entry"
    start_main
    kill "-$name" "$TAVRIN_PID"
    wait_exit "$TAVRIN_PID" 5
    assert_eq "--print, SIG$name: ends by SIG$name itself, after tidying up (status 128 + $number)" \
        $((128 + number)) "$EXIT_CODE"
    assert_eq "--print, SIG$name: nothing printed" "" "$(cat "$TAVRIN_OUT")"
done

# The same seen by a caller that reads the wait status itself: ended by the signal (WIFSIGNALED,
# WTERMSIG), not by an exit with the status 128 + N. A signal that the caller ignores (nohup, a
# shell's background job under `trap '' INT`) stays ignored: the program goes on, and ends as
# closed.
# start_under_parent <ignored signals>: starts the program under signal_parent.py; sets
# PARENT_PID (a child of this shell), PARENT_STATUS, TAVRIN_PID (the program) and MAIN_WIN.
start_under_parent() {
    PARENT_STATUS=$E2E_TMP/parent-$RANDOM
    TAVRIN_LAUNCHER=(/usr/bin/python3 "$(dirname "$0")/signal_parent.py" "$PARENT_STATUS" "$1" --)
    start_tavrin
    TAVRIN_LAUNCHER=()
    PARENT_PID=$TAVRIN_PID
    wait_until 10 test -s "$PARENT_STATUS.pid" || fatal "the signal parent did not start the program"
    TAVRIN_PID=$(cat "$PARENT_STATUS.pid")
    MAIN_WIN=$(wait_window Tavrin 10) || fatal "the main window did not appear (stderr: $(cat "$TAVRIN_ERR"))"
    activate "$MAIN_WIN"
}
# The signals a process ignores, from /proc: a mask with bit N-1 for signal N.
ignores_signal() { (((0x$(sed -n 's/^SigIgn:[[:space:]]*//p' "/proc/$1/status") >> ($2 - 1)) & 1)); }

TAVRIN_ARGS=(--print)
for entry in "TERM 15" "INT 2" "HUP 1"; do
    read -r name number <<<"$entry"
    start_under_parent -
    kill "-$name" "$TAVRIN_PID"
    wait_exit "$PARENT_PID" 10
    assert_eq "--print, SIG$name, seen by the caller: ended by SIG$name itself" "signal $number" \
        "$(cat "$PARENT_STATUS" 2>/dev/null)"
    assert_eq "--print, SIG$name, seen by the caller: nothing printed" "" "$(cat "$TAVRIN_OUT")"

    start_under_parent "$name"
    assert_true "SIG$name ignored by the caller: still ignored by the running program" \
        ignores_signal "$TAVRIN_PID" "$number"
    kill "-$name" "$TAVRIN_PID"
    key Escape
    wait_exit "$PARENT_PID" 10
    assert_eq "SIG$name ignored by the caller: the program went on and ended as closed" "exit 0" \
        "$(cat "$PARENT_STATUS" 2>/dev/null)"
    assert_eq "SIG$name ignored by the caller: the code printed at the end" "#808080" "$(cat "$TAVRIN_OUT")"
done

# nohup itself, with a hangup while the program runs.
TAVRIN_LAUNCHER=(nohup)
start_main
TAVRIN_LAUNCHER=()
kill -HUP "$TAVRIN_PID"
key Escape
wait_exit "$TAVRIN_PID" 10
assert_eq "under nohup, a hangup while it runs: the program goes on, and Esc ends it with status 0" 0 "$EXIT_CODE"
assert_eq "under nohup: the code printed at the end" "#808080" "$(cat "$TAVRIN_OUT")"
TAVRIN_ARGS=()

# --- A code that cannot be written is said, with a status ------------------------------------------
TAVRIN_ARGS=(--print)
TAVRIN_STDOUT=/dev/full
start_main
key Escape
wait_exit "$TAVRIN_PID" 5
assert_eq "--print to a full device: status 1" 1 "$EXIT_CODE"
assert_true "--print to a full device: said on standard error" grep -qF "tavrin: cannot write the colour's code" "$TAVRIN_ERR"
TAVRIN_STDOUT=

# --- Qt's own options still work --------------------------------------------------------------------
display=$DISPLAY
TAVRIN_ARGS=(-display "$display" -style Fusion -platform xcb --colour '#445566')
start_main -u DISPLAY
set_clipboard_text "before"
key alt+c
wait_clipboard "-display, -style and -platform beside --colour: the program runs on that display" "$(fragment '#445566')"
key Escape
wait_exit "$TAVRIN_PID" 5
assert_eq "with Qt's options: status 0" 0 "$EXIT_CODE"
assert_eq "with Qt's options: nothing on standard error" "" "$(cat "$TAVRIN_ERR")"
TAVRIN_ARGS=()

finish
