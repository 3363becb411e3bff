#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts that cannot succeed end with one clear line on stderr and a failure exit code that is not
# a signal (no abort, no core dump): no display, the X server going away while the program starts,
# a platform plugin that does not exist, the Wayland plugin not installed. Under a range of tight memory limits no start hangs, and each one the
# program can still answer for fails that way too. A start as a native Wayland client (weston,
# headless) runs, and says once that staying on top is up to the compositor.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

start_display

# check_start_fails <description> <pattern of the one line> <start_tavrin arguments...>
check_start_fails() {
    local what=$1 pattern=$2 lines
    shift 2
    start_tavrin "$@"
    wait_exit "$TAVRIN_PID" 60
    if [ "$EXIT_CODE" == running ]; then
        fail "$what: the program is still running"
        stop_tavrin
        return
    fi
    if [ "$EXIT_CODE" -ne 0 ] && [ "$EXIT_CODE" -lt 128 ]; then
        pass "$what: exit code $EXIT_CODE"
    else
        fail "$what: expected a failure exit code below 128, got $EXIT_CODE"
    fi
    lines=$(grep -c '' "$TAVRIN_ERR")
    if [ "$lines" -eq 1 ] && grep -qE "$pattern" "$TAVRIN_ERR"; then
        pass "$what: $(cat "$TAVRIN_ERR")"
    else
        fail "$what: expected one line matching /$pattern/ on stderr, got $lines:"$'\n'"$(cat "$TAVRIN_ERR")"
    fi
}

# --- No display ------------------------------------------------------------------------------
check_start_fails "no display at all" '^tavrin: cannot open a display \(DISPLAY=unset, WAYLAND_DISPLAY=unset\)$' \
    -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM

# A display number with neither a socket nor a lock file: no server can be listening there.
missing=900
while [ -e "/tmp/.X11-unix/X$missing" ] || [ -e "/tmp/.X$missing-lock" ]; do
    missing=$((missing + 1))
done
check_start_fails "a display that does not exist" "^tavrin: cannot open a display \\(DISPLAY=:$missing," \
    "DISPLAY=:$missing" -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM
# Named with -display while DISPLAY names the running server: the line names what was given.
TAVRIN_ARGS=(-display ":$missing")
check_start_fails "-display naming a display that does not exist" "^tavrin: cannot open the display :$missing \\(-display\\)\$" \
    -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM
TAVRIN_ARGS=()
check_start_fails "no Wayland compositor at WAYLAND_DISPLAY" '^tavrin: cannot open a display \(.*WAYLAND_DISPLAY=tavrin-none\)$' \
    QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=tavrin-none

# --- An X server that never answers ------------------------------------------------------------
# The program gives up on a start that has not finished within its time limit, unless a debugger
# (here strace, a tracer like any other) holds it. Both start together; the traced one must still
# be waiting when the other has given up.
start_silent_x_server
TAVRIN_LAUNCHER=(strace -f -o /dev/null)
start_tavrin "DISPLAY=$SILENT_DISPLAY"
TAVRIN_LAUNCHER=()
traced_pid=$TAVRIN_PID
if wait_until 10 silent_x_connected; then
    start_silent_x_server
    check_start_fails "an X server that never answers" '^tavrin: cannot start: not started within 30 seconds$' \
        "DISPLAY=$SILENT_DISPLAY"
    assert_true "under a debugger the start waits on for the X server" is_running "$traced_pid"
else
    fail "the program under strace did not connect to the silent X server (stderr: $(cat "$TAVRIN_ERR"))"
fi
TAVRIN_PID=$traced_pid
stop_tavrin

# --- The X server going away while the program starts -----------------------------------------
# A library preloaded into the program shuts its X connection down, as when the server ends, at the
# toolkit's Nth naming of a window through Xlib: the first while the toolkit connects, the third as
# the program's windows are made, before any is shown. Xlib finds the connection broken; the
# program says so in its own line alone, without Xlib's.
if [ -f "${TAVRIN_X_SERVER_GONE:-}" ]; then
    for at in "1 while the toolkit connects" "3 while the windows are made"; do
        check_start_fails "the X server going away ${at#* }" \
            '^tavrin: cannot start: the connection to the X server broke: did the X server end\?$' \
            "LD_PRELOAD=${LD_PRELOAD:+$LD_PRELOAD:}$TAVRIN_X_SERVER_GONE" "TAVRIN_X_SERVER_GONE_AT=${at%% *}"
    done
else
    fail "TAVRIN_X_SERVER_GONE does not name the library that takes the X server away (${TAVRIN_X_SERVER_GONE:-unset})"
fi

# --- Platform plugins ------------------------------------------------------------------------
check_start_fails "a platform plugin that does not exist" \
    '^tavrin: there is no platform plugin "bogus" \(QT_QPA_PLATFORM=bogus\); available: .*xcb' QT_QPA_PLATFORM=bogus

# The program as on a system without qt6-wayland: a copy of it whose qt.conf points the toolkit at a
# plugin folder that holds the X11 platform plugin alone.
plugins=$(sed -nE 's/^[[:space:]]*libQt6Core\.so\.6 => (.*)\/libQt6Core\.so\.6 .*/\1/p' < <(ldd "$TAVRIN"))/qt6/plugins
if [ -f "$plugins/platforms/libqxcb.so" ]; then
    mkdir -p "$E2E_TMP/no-wayland/bin" "$E2E_TMP/no-wayland/plugins/platforms"
    cp "$TAVRIN" "$E2E_TMP/no-wayland/bin/tavrin"
    ln -s "$plugins/platforms/libqxcb.so" "$E2E_TMP/no-wayland/plugins/platforms/"
    printf '[Paths]\nPlugins = %s\n' "$E2E_TMP/no-wayland/plugins" >"$E2E_TMP/no-wayland/bin/qt.conf"
    real=$TAVRIN
    TAVRIN=$E2E_TMP/no-wayland/bin/tavrin
    check_start_fails "the Wayland plugin not installed" \
        '^tavrin: the Wayland platform plugin "wayland" is not installed: install the package qt6-wayland' \
        QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-0
    TAVRIN=$real
else
    fail "the toolkit's X11 platform plugin is not at $plugins/platforms"
fi

# --- Native Wayland --------------------------------------------------------------------------
# The compositor logs the requests of its clients (WAYLAND_DEBUG=server): the program's main
# window has reached it once it was given the title "Tavrin".
note_lines() { cat "$TAVRIN_ERR" 2>/dev/null | grep -c 'compositor'; }
has_main_window() { grep -qF '.set_title("Tavrin")' "$E2E_TMP/weston.log"; }
wayland_socket=tavrin-e2e-$$
XDG_RUNTIME_DIR="$E2E_TMP/runtime" WAYLAND_DEBUG=server weston --backend=headless-backend.so \
    --socket="$wayland_socket" --idle-time=0 >"$E2E_TMP/weston.log" 2>&1 &
E2E_PIDS+=("$!")
if wait_until 10 test -S "$E2E_TMP/runtime/$wayland_socket"; then
    start_tavrin QT_QPA_PLATFORM=wayland "WAYLAND_DISPLAY=$wayland_socket" -u DISPLAY
    if wait_until 10 has_main_window; then
        assert_true "a native Wayland client runs with its main window at the compositor" is_running "$TAVRIN_PID"
        kill -TERM "$TAVRIN_PID"
        # Up to 20 s, as for every end of the program that a sanitizer build checks for leaks: the
        # check reads every module's memory (Mesa's EGL drivers' among them), slow on a loaded
        # machine.
        wait_exit "$TAVRIN_PID" 20
        assert_eq "SIGTERM ends the Wayland client with exit code 0" 0 "$EXIT_CODE"
        # A client still running here has been seen stuck in the toolkit's teardown of its Wayland
        # connection (~QWaylandDisplay waiting for an event thread that waits in
        # wl_display_read_events): the program ends without that teardown.
        [ "$EXIT_CODE" != running ] || { echo "where the program is:" && program_stacks; }
        assert_eq "it said once that staying on top is up to the compositor" 1 "$(note_lines)"
        assert_eq "and nothing else on stderr" 1 "$(grep -c '' "$TAVRIN_ERR")"
    else
        fail "the main window of a native Wayland start did not reach the compositor (stderr: $(cat "$TAVRIN_ERR"))"
        stop_tavrin
    fi
else
    fail "weston did not start: $(tail -n 5 "$E2E_TMP/weston.log")"
fi

# --- Tight memory limits ---------------------------------------------------------------------
# Address-space limits from too small for the dynamic loader up to enough to run. What the
# program controls holds at every limit: the start does not hang (it shows the main window or
# ends), and a start that ends with an exit status, not by a signal, says why in one line, without
# blaming the display. Some limits make the libraries fail before the program can say anything:
# the dynamic loader (status 127), the toolkit's static initialisation before main (an uncaught
# std::bad_alloc, so SIGABRT, named mangled when even the name cannot be demangled), a library thread that overflows its stack (SIGSEGV). Those end by
# their signal like any crash and are named as such below; a crash while the program's own start
# runs adds its one line saying so. Any other end by a signal fails. Running that close to the limit, the program may still run
# out of memory once started; that is no longer its start, and is not judged here.
# Read from a process substitution: grep -q stops at the first match, and under pipefail the
# loader's broken pipe would make a sanitizer build look like any other.
if grep -q 'libasan\.so' < <(ldd "$TAVRIN"); then
    echo "skipped: memory limits in a sanitizer build, which reserves far more address space"
else
    main_visible() { [ -n "$(find_window Tavrin)" ] && is_viewable "$(find_window Tavrin)"; }
    started_or_ended() {
        main_visible && started=1
        [ "$started" -eq 1 ] || not_running "$TAVRIN_PID"
    }
    signal_name() { kill -l "$1" 2>/dev/null || echo "signal $1"; }
    ran=0 refused=0 crashed=0 unloaded=0
    for megabytes in $(seq 60 3 150); do
        TAVRIN_LAUNCHER=(prlimit "--as=$((megabytes * 1000 * 1000))")
        started=0
        start_tavrin
        TAVRIN_LAUNCHER=()
        # A bound for a hang only: a start takes a fraction of a second.
        if ! wait_until 60 started_or_ended; then
            fail "$megabytes MB: neither showed the main window nor ended (stderr: $(tail -n 3 "$TAVRIN_ERR"))"
            stop_tavrin
            continue
        fi
        if [ "$started" -eq 1 ]; then
            ran=$((ran + 1))
            echo "$megabytes MB: started"
            stop_tavrin
            continue
        fi
        wait_exit "$TAVRIN_PID" 5
        own_lines=$(grep -c '^tavrin: ' "$TAVRIN_ERR")
        if [ "$EXIT_CODE" -eq 127 ] && grep -q 'error while loading shared libraries' "$TAVRIN_ERR"; then
            unloaded=$((unloaded + 1))
            echo "$megabytes MB: the dynamic loader failed before the program ran"
        elif [ "$EXIT_CODE" -ge 128 ]; then
            crashed=$((crashed + 1))
            signal=$(signal_name $((EXIT_CODE - 128)))
            if [ "$own_lines" -eq 0 ] && [ "$signal" = ABRT ] &&
                grep -qE "terminate called after throwing an instance of '(std::bad_alloc|St9bad_alloc)'" "$TAVRIN_ERR"; then
                echo "$megabytes MB: ended by SIGABRT: the toolkit's set-up before the program ran threw std::bad_alloc"
            elif [ "$own_lines" -eq 0 ] && [ "$signal" = SEGV ] && [ ! -s "$TAVRIN_ERR" ]; then
                # The program's own crash line is written by a handler that runs on the crashing
                # thread's stack: a thread whose stack overflowed gets no line.
                echo "$megabytes MB: ended by SIGSEGV with no line: a library thread overran its stack"
            elif [ "$own_lines" -eq 1 ] && grep -qxE "tavrin: crashed while starting \\(signal $((EXIT_CODE - 128)): .*\\)" "$TAVRIN_ERR"; then
                echo "$megabytes MB: ended by SIG$signal while starting: $(grep '^tavrin: ' "$TAVRIN_ERR")"
            else
                fail "$megabytes MB: ended by SIG$signal, saying: $(cat "$TAVRIN_ERR")"
            fi
        elif [ "$EXIT_CODE" -eq 0 ]; then
            fail "$megabytes MB: ended with exit status 0 without showing the main window"
        elif [ "$own_lines" -eq 1 ] && [ "$(grep -c '' "$TAVRIN_ERR")" -eq 1 ] &&
            grep -qx 'tavrin: the connection to the X server broke: .*' "$TAVRIN_ERR"; then
            # The window was exposed (the program says "cannot start" until then), and the program
            # ran out before this script's poll saw it: it started.
            ran=$((ran + 1))
            echo "$megabytes MB: started, then ended with status $EXIT_CODE: $(cat "$TAVRIN_ERR")"
        else
            refused=$((refused + 1))
            echo "$megabytes MB: refused with exit status $EXIT_CODE: $(tail -n 1 "$TAVRIN_ERR")"
            if [ "$own_lines" -ne 1 ] || ! tail -n 1 "$TAVRIN_ERR" | grep -q '^tavrin: cannot start'; then
                fail "$megabytes MB: expected one line saying why it cannot start, got: $(cat "$TAVRIN_ERR")"
            elif grep -q 'cannot open a display' "$TAVRIN_ERR"; then
                fail "$megabytes MB: blamed the display: $(cat "$TAVRIN_ERR")"
            fi
        fi
    done
    echo "memory limits: $ran started, $refused refused to start, $crashed ended by a signal," \
        "$unloaded not loaded"
    assert_true "some limits are too tight to start under ($refused)" test "$refused" -gt 0
    assert_true "some limits are enough to start under ($ran)" test "$ran" -gt 0
fi

finish
