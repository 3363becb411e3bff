#!/usr/bin/env bash
# Starts that cannot succeed end with one clear line on stderr and a failure exit code that is not
# a signal (no abort, no core dump): no display, a platform plugin that does not exist, the Wayland
# plugin not installed, and a range of tight memory limits. A start as a native Wayland client
# (weston, headless) runs, and says once that staying on top is up to the compositor.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

start_display

# check_start_fails <description> <pattern of the one line> <start_tavrin arguments...>
check_start_fails() {
    local what=$1 pattern=$2 lines
    shift 2
    start_tavrin "$@"
    wait_exit "$TAVRIN_PID" 30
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
check_start_fails "no Wayland compositor at WAYLAND_DISPLAY" '^tavrin: cannot open a display \(.*WAYLAND_DISPLAY=tavrin-none\)$' \
    QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=tavrin-none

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
note_lines() { cat "$TAVRIN_ERR" 2>/dev/null | grep -c 'compositor'; }
has_note() { [ "$(note_lines)" -ge 1 ]; }
wayland_socket=tavrin-e2e-$$
XDG_RUNTIME_DIR="$E2E_TMP/runtime" weston --backend=headless-backend.so --socket="$wayland_socket" \
    --idle-time=0 >"$E2E_TMP/weston.log" 2>&1 &
E2E_PIDS+=("$!")
if wait_until 10 test -S "$E2E_TMP/runtime/$wayland_socket"; then
    start_tavrin QT_QPA_PLATFORM=wayland "WAYLAND_DISPLAY=$wayland_socket" -u DISPLAY
    if wait_until 10 has_note; then
        sleep 1
        assert_true "a native Wayland client keeps running" is_running "$TAVRIN_PID"
        assert_eq "says once that staying on top is up to the compositor" 1 "$(note_lines)"
        assert_eq "and nothing else on stderr" 1 "$(grep -c '' "$TAVRIN_ERR")"
        kill -TERM "$TAVRIN_PID"
        wait_exit "$TAVRIN_PID" 5
        assert_eq "SIGTERM ends the Wayland client with exit code 0" 0 "$EXIT_CODE"
    else
        fail "no note on stderr from a native Wayland start: $(cat "$TAVRIN_ERR")"
        stop_tavrin
    fi
else
    fail "weston did not start: $(tail -n 5 "$E2E_TMP/weston.log")"
fi

# --- Tight memory limits ---------------------------------------------------------------------
# Address-space limits from too small for the dynamic loader up to enough to run. Each start
# either shows the main window or fails cleanly: one line on stderr that says why, and an exit code
# that is not a signal. The dynamic loader's own failure, before the program runs at all, is the
# system's. Running that close to the limit, the program may still run out of memory later; that
# is no longer its start, and is not judged here.
if ldd "$TAVRIN" | grep -q 'libasan\.so'; then
    echo "skipped: memory limits in a sanitizer build, which reserves far more address space"
else
    main_visible() { [ -n "$(find_window Tavrin)" ] && is_viewable "$(find_window Tavrin)"; }
    started_or_ended() {
        main_visible && started=1
        [ "$started" -eq 1 ] || not_running "$TAVRIN_PID"
    }
    ran=0 refused=0
    for megabytes in $(seq 60 3 150); do
        TAVRIN_LAUNCHER=(prlimit "--as=$((megabytes * 1000 * 1000))")
        started=0
        start_tavrin
        TAVRIN_LAUNCHER=()
        # The program gives up by itself after 30 seconds at the most.
        if ! wait_until 45 started_or_ended; then
            fail "$megabytes MB: neither started nor ended within 45 s"
            stop_tavrin
            continue
        fi
        if [ "$started" -eq 1 ]; then
            ran=$((ran + 1))
            stop_tavrin
            continue
        fi
        wait_exit "$TAVRIN_PID" 1
        if [ "$EXIT_CODE" -eq 127 ] && grep -q 'error while loading shared libraries' "$TAVRIN_ERR"; then
            continue
        fi
        refused=$((refused + 1))
        if [ "$EXIT_CODE" -eq 0 ] || [ "$EXIT_CODE" -ge 128 ]; then
            fail "$megabytes MB: exit code $EXIT_CODE (stderr: $(tail -n 3 "$TAVRIN_ERR"))"
        elif [ "$(grep -c '^tavrin: ' "$TAVRIN_ERR")" -ne 1 ] || ! tail -n 1 "$TAVRIN_ERR" | grep -q '^tavrin: cannot start'; then
            fail "$megabytes MB: expected one line saying why it cannot start, got: $(cat "$TAVRIN_ERR")"
        elif grep -q 'cannot open a display' "$TAVRIN_ERR"; then
            fail "$megabytes MB: blamed the display: $(cat "$TAVRIN_ERR")"
        fi
    done
    echo "memory limits: $ran started, $refused refused to start"
    assert_true "some limits are too tight to start under ($refused)" test "$refused" -gt 0
    assert_true "some limits are enough to start under ($ran)" test "$ran" -gt 0
fi

finish
