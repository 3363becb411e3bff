#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A crash is a crash: SIGSEGV or SIGABRT ends the program by that signal (status 128 + its number,
# a core dump wherever the system keeps one), at any time. After start-up the program says nothing
# of its own about it; while it starts (here: waiting for an X server that accepted the connection
# and never answers) it says in one line that it crashed while starting, and which signal it was,
# and then ends by that signal all the same. A debugger may hold the start as long as it likes.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"

if sanitized_build; then
    # AddressSanitizer reports a crash itself and ends with its own exit code.
    echo "SKIP: crashes in a sanitizer build are the sanitizer's to report"
    exit 0
fi

start_display

# ends_by_signal <description> <signal name> <signal number> <pattern of the expected stderr, or
# empty for no line of the program's own>: the program started last ends by the signal, having
# said only that.
ends_by_signal() {
    local what=$1 name=$2 number=$3 pattern=$4
    kill "-$name" "$TAVRIN_PID"
    if ! wait_exit "$TAVRIN_PID" 10; then
        fail "$what: still running after SIG$name"
        stop_tavrin
        return
    fi
    assert_eq "$what: ends by SIG$name (exit status 128 + $number)" $((128 + number)) "$EXIT_CODE"
    if grep -q 'cannot start' "$TAVRIN_ERR"; then
        fail "$what: says it cannot start: $(cat "$TAVRIN_ERR")"
    elif [ -z "$pattern" ]; then
        assert_eq "$what: nothing of the program's own on stderr" "" "$(grep '^tavrin: ' "$TAVRIN_ERR")"
    elif [ "$(grep -c '' "$TAVRIN_ERR")" -eq 1 ] && grep -qxE "$pattern" "$TAVRIN_ERR"; then
        pass "$what: $(cat "$TAVRIN_ERR")"
    else
        fail "$what: expected one line matching /$pattern/ on stderr, got: $(cat "$TAVRIN_ERR")"
    fi
}

# The signals sent, with their numbers and the system's names for them.
signals=("SEGV 11 Segmentation fault" "ABRT 6 Aborted")

# --- After start-up ---------------------------------------------------------------------------
# Each right after the main window is up, and again once it has answered the user.
for entry in "${signals[@]}"; do
    read -r name number _ <<<"$entry"
    start_main
    ends_by_signal "SIG$name once the main window is up" "$name" "$number" ''
    start_main
    key alt+c
    wait_clipboard "Copy before SIG$name" "$(fragment '#808080')"
    ends_by_signal "SIG$name after the first Copy" "$name" "$number" ''
done

# --- A core dump --------------------------------------------------------------------------------
# Where the system writes core files itself (core_pattern names a file, not a program such as
# systemd-coredump that takes them), a crashed program with room for a core leaves one.
pattern=$(cat /proc/sys/kernel/core_pattern 2>/dev/null || true)
cores_here=no
if [ -z "$pattern" ] || [ "${pattern#|}" != "$pattern" ] || [ "${pattern#/}" != "$pattern" ]; then
    echo "skipped: core files here go to ${pattern:-nowhere known}, not to the crashed program's directory"
elif [ "$(ulimit -H -c)" != unlimited ]; then
    echo "skipped: core files are limited to $(ulimit -H -c) blocks here"
else
    cores_here=yes
fi

# The newest core file in a directory, if it is one (an ELF file).
core_in() {
    local core
    core=$(find "$1" -maxdepth 1 -type f -name 'core*' | head -n 1)
    [ -n "$core" ] && [ "$(head -c 4 "$core" | od -An -c | tr -d ' ')" = '177ELF' ] && echo "$core"
}

cores="$E2E_TMP/cores"
# shellcheck disable=SC2016 # expanded by the shell that starts the program
with_core_room=(sh -c 'ulimit -c unlimited && cd "$1" && shift && exec "$@"' sh "$cores")
if [ "$cores_here" = yes ]; then
    mkdir -p "$cores"
    TAVRIN_LAUNCHER=("${with_core_room[@]}")
    start_main
    TAVRIN_LAUNCHER=()
    ends_by_signal "SIGSEGV with room for a core" SEGV 11 ''
    if core=$(core_in "$cores"); then
        pass "SIGSEGV with room for a core: the system wrote one ($(basename "$core"), $(stat -c %s "$core") bytes)"
    else
        fail "SIGSEGV with room for a core: no core file in $cores ($(ls "$cores"))"
    fi
    rm -rf "$cores"
fi

# --- A fault while starting keeps its address ---------------------------------------------------
# A library that the toolkit calls while the program starts (here the X connection, through a
# preloaded stand-in) writes to address 0x10. The program says that it crashed while starting and
# ends by the fault itself: the signal that ends it is the processor's fault (SEGV_MAPERR) at that
# address, not a signal sent again by the program (SI_TKILL, and no address). strace reports every
# signal delivered to the live program and how it ended, wherever the system puts core files.
faulty="$E2E_TMP/faulty-connect.so"
printf '%s\n' 'void *xcb_connect(const char *display, int *screen)' \
    '{ (void)display; (void)screen; *(volatile int *)0x10 = 1; return 0; }' >"$E2E_TMP/faulty-connect.c"
if ! cc -shared -fPIC -O0 -o "$faulty" "$E2E_TMP/faulty-connect.c"; then
    fail "a fault while starting: the preloaded stand-in did not build"
else
    start_tavrin "LD_PRELOAD=$faulty"
    if wait_exit "$TAVRIN_PID" 10; then
        assert_eq "a fault while starting: ends by SIGSEGV (exit status 139)" 139 "$EXIT_CODE"
        assert_eq "a fault while starting: says so in one line" \
            "tavrin: crashed while starting (signal 11: Segmentation fault)" "$(cat "$TAVRIN_ERR")"
    else
        fail "a fault while starting: still running"
        stop_tavrin
    fi
    signals_log="$E2E_TMP/signals.log"
    TAVRIN_LAUNCHER=(strace -qq -e trace=none -e signal=SIGSEGV -o "$signals_log")
    start_tavrin "LD_PRELOAD=$faulty"
    TAVRIN_LAUNCHER=()
    if wait_exit "$TAVRIN_PID" 20; then
        # The last SIGSEGV delivered is the one that ended the program.
        last=$(grep -E '^--- SIGSEGV ' "$signals_log" | tail -n 1)
        assert_eq "a fault while starting: the signal that ends it is the fault at its address ($last)" \
            "si_code=SEGV_MAPERR si_addr=0x10" \
            "$(grep -oE 'si_code=[A-Z_]+' <<<"$last") $(grep -oE 'si_addr=0x[0-9a-f]+' <<<"$last")"
        assert_true "a fault while starting: ends by SIGSEGV, as strace saw" \
            grep -qE '^\+\+\+ killed by SIGSEGV' "$signals_log"
    else
        fail "a fault while starting, traced: still running"
        stop_tavrin
    fi
fi

# --- While starting ---------------------------------------------------------------------------
# The program waits for an X server that took its connection and never answers.
for entry in "${signals[@]}"; do
    read -r name number description <<<"$entry"
    start_silent_x_server
    start_tavrin "DISPLAY=$SILENT_DISPLAY"
    if ! wait_until 10 silent_x_connected; then
        fail "SIG$name while starting: the program did not connect to the silent X server (stderr: $(cat "$TAVRIN_ERR"))"
        stop_tavrin
        continue
    fi
    ends_by_signal "SIG$name while waiting for the X server" "$name" "$number" \
        "tavrin: crashed while starting \\(signal $number: $description\\)"
done

# --- A debugger holds the start --------------------------------------------------------------
# Stopped at a breakpoint while it starts, the program may be held past the start-up time limit:
# gdb delivers the limit's SIGALRM there, and the program goes on starting once it is let go.
TAVRIN_LAUNCHER=(gdb -q -nx -batch -ex 'break EndStartupGuard' -ex run -ex delete -ex 'signal SIGALRM' --args)
start_tavrin
TAVRIN_LAUNCHER=()
debugger=$TAVRIN_PID
# The program is the child of gdb's that runs the program's file (gdb starts other children too).
debugged() {
    local child
    for child in $(cat /proc/"$debugger"/task/*/children 2>/dev/null); do
        if [ "$(readlink /proc/"$child"/exe)" = "$TAVRIN" ]; then
            echo "$child"
            return 0
        fi
    done
    return 1
}
wait_until 10 debugged >/dev/null || fatal "gdb did not start the program (gdb said: $(cat "$TAVRIN_OUT" "$TAVRIN_ERR"))"
# The program's windows carry its own process ID, not gdb's.
TAVRIN_PID=$(debugged)
E2E_PIDS+=("$TAVRIN_PID")
MAIN_WIN=$(wait_window Tavrin 10) || fatal "held by a debugger: the main window did not appear (gdb said: $(cat "$TAVRIN_OUT"))"
activate "$MAIN_WIN"
assert_true "held by a debugger: the breakpoint was reached and the time limit's signal given" \
    grep -q 'Breakpoint 1, EndStartupGuard' "$TAVRIN_OUT"
assert_eq "held by a debugger past the start-up time limit: nothing of the program's own on stderr" \
    "" "$(grep '^tavrin: ' "$TAVRIN_ERR")"
key alt+c
wait_clipboard "held by a debugger: the program answers afterwards" "$(fragment '#808080')"
key Escape
TAVRIN_PID=$debugger
wait_exit "$debugger" 10
assert_true "held by a debugger: Esc ends the program with exit code 0" grep -q 'exited normally' "$TAVRIN_OUT"

finish
