#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The standard streams at their edges: --help and --version to a stream that cannot take them say
# "write error" in one line with status 1; --print with standard output closed runs, says in one
# line that the code could not be written and ends with status 1, also with standard error closed;
# nothing the program writes reaches its X connection; and with a reader that has gone
# (`tavrin --print | true`) the program ends by SIGPIPE only after it has handed a copied fragment
# to the clipboard manager.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

mkdir -p "$E2E_TMP/home" "$E2E_TMP/runtime"
chmod 700 "$E2E_TMP/runtime"
ERR=$E2E_TMP/alone.err

# answer <description> <expected line> <redirections for the program, as sh writes them> <arguments...>:
# the program without a display, its standard output (and error) as the redirections leave them.
answer() {
    local what=$1 line=$2 redirections=$3
    shift 3
    # shellcheck disable=SC2016 # expanded by the shell that starts the program
    env -i PATH=/usr/bin:/bin HOME="$E2E_TMP/home" LANG=en_US.UTF-8 \
        timeout 20 sh -c "exec \"\$@\" $redirections" sh "$TAVRIN" "$@" 2>"$ERR"
    local status=$?
    assert_eq "$what: status 1" 1 "$status"
    if [ -n "$line" ]; then
        assert_eq "$what: one line that names the write error" "$line" "$(cat "$ERR")"
    fi
}
for option in --help --version; do
    answer "$option, standard output closed" "tavrin: write error: Bad file descriptor" ">&-" "$option"
    answer "$option to /dev/full" "tavrin: write error: No space left on device" ">/dev/full" "$option"
    answer "$option, standard output and error closed" "" ">&- 2>&-" "$option"
done

start_display

# --- --print with standard output closed ------------------------------------------------------
# The launcher closes the streams that start_tavrin has just redirected.
# shellcheck disable=SC2016 # expanded by the launcher's shell
TAVRIN_LAUNCHER=(sh -c 'exec "$@" >&-' sh)
TAVRIN_ARGS=(--print)
start_main
TAVRIN_LAUNCHER=()
assert_eq "--print, standard output closed: the program holds it on /dev/null" /dev/null \
    "$(readlink "/proc/$TAVRIN_PID/fd/1")"
key Escape
wait_exit "$TAVRIN_PID" 10
assert_eq "--print, standard output closed: status 1" 1 "$EXIT_CODE"
assert_eq "--print, standard output closed: one line on standard error" \
    "tavrin: cannot write the colour's code: Bad file descriptor" "$(cat "$TAVRIN_ERR")"
stop_tavrin

# shellcheck disable=SC2016 # expanded by the launcher's shell
TAVRIN_LAUNCHER=(sh -c 'exec "$@" >&- 2>&-' sh)
start_main
TAVRIN_LAUNCHER=()
assert_eq "--print, standard output and error closed: both held on /dev/null" "/dev/null /dev/null" \
    "$(readlink "/proc/$TAVRIN_PID/fd/1") $(readlink "/proc/$TAVRIN_PID/fd/2")"
key Escape
wait_exit "$TAVRIN_PID" 10
assert_eq "--print, standard output and error closed: ends with status 1" 1 "$EXIT_CODE"
stop_tavrin

# --- --print to a reader that has gone, with a clipboard manager running -----------------------
# The clipboard manager (clipboard_manager.c) keeps nothing of its own: the fragment lives on only
# if the program hands it over when it ends (the conversion to SAVE_TARGETS, which the toolkit's
# application object makes on its way out).
manager=$E2E_TMP/clipboard_manager
# shellcheck disable=SC2046 # the flags are words
if ! cc -o "$manager" "$(dirname "$0")/clipboard_manager.c" $(pkg-config --cflags --libs xcb) 2>"$E2E_TMP/manager.log"; then
    fatal "the clipboard manager did not build: $(cat "$E2E_TMP/manager.log")"
fi
"$manager" >"$E2E_TMP/manager.out" 2>&1 &
E2E_PIDS+=("$!")
wait_until 10 grep -qx ready "$E2E_TMP/manager.out" || fatal "the clipboard manager did not start"

# start_piped <shell commands before the pipe>: the program is started by a shell that pipes its
# standard output into `true` and ends with the program's own status; TAVRIN_PID is the program's
# (its windows carry the program's process ID, not the shell's), LAUNCHER_PID the shell's.
start_piped() {
    # shellcheck disable=SC2016 # expanded by the launcher's shell
    TAVRIN_LAUNCHER=(bash -c "$1"' "$@" | true; exit "${PIPESTATUS[0]}"' bash)
    start_tavrin
    TAVRIN_LAUNCHER=()
    LAUNCHER_PID=$TAVRIN_PID
    wait_until 10 piped >/dev/null || fatal "the program did not start in the pipe"
    TAVRIN_PID=$(piped)
    MAIN_WIN=$(wait_window Tavrin 10) || fatal "in a pipe: the main window did not appear (stderr: $(cat "$TAVRIN_ERR"))"
    activate "$MAIN_WIN"
}
piped() {
    local child
    for child in $(cat /proc/"$LAUNCHER_PID"/task/*/children 2>/dev/null); do
        if [ "$(readlink /proc/"$child"/exe)" = "$TAVRIN" ]; then
            echo "$child"
            return 0
        fi
    done
    return 1
}
TAVRIN_ARGS=(--print)
start_piped ""
key alt+h ctrl+a
type_text "#0a0b0c"
key alt+c
wait_clipboard "in a pipe: the fragment is copied" "$(fragment '#0A0B0C')"
key Escape
TAVRIN_PID=$LAUNCHER_PID
wait_exit "$LAUNCHER_PID" 15
assert_eq "--print | true: the program ends by SIGPIPE (status 128 + 13)" 141 "$EXIT_CODE"
assert_eq "--print | true: nothing of the program's own on standard error" "" "$(grep '^tavrin: ' "$TAVRIN_ERR")"
assert_true "--print | true: the program handed the fragment to the clipboard manager" grep -qx saved "$E2E_TMP/manager.out"
wait_clipboard "--print | true: the clipboard manager keeps the fragment after the program has ended" \
    "$(fragment '#0A0B0C')"

# Started with SIGPIPE ignored, the program says the broken pipe as any other write error.
start_piped 'trap "" PIPE;'
key Escape
TAVRIN_PID=$LAUNCHER_PID
wait_exit "$LAUNCHER_PID" 15
assert_eq "--print | true, SIGPIPE ignored: status 1" 1 "$EXIT_CODE"
assert_eq "--print | true, SIGPIPE ignored: one line on standard error" \
    "tavrin: cannot write the colour's code: Broken pipe" "$(cat "$TAVRIN_ERR")"

finish
