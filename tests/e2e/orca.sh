# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Orca 43 for a test, sourced after lib.sh: on the accessibility bus (start_accessibility_bus
# first), speaking through a speech-dispatcher of its own (espeak-ng, its sound going to libao's
# null output), with a private home and settings. What Orca says is read from its debug log, whose
# "SPEECH OUTPUT" lines are the utterances.
#
# Orca refuses to start while any other Orca of the same user runs on the machine (it looks with
# `pgrep -u UID -x orca`), and `orca --replace` would end that other one. So that tests running at
# once (here or another checkout's) leave each other alone, Orca runs here in a PID namespace of
# its own (unshare), where it sees no other, and under the name of its interpreter, so that no
# other sees it.

ORCA_WAIT=15 # seconds for one utterance; Orca answers within a second on an idle machine

# start_orca: starts speech-dispatcher and Orca, and returns once Orca has said that it is on.
start_orca() {
    local tool
    for tool in orca speech-dispatcher unshare; do
        command -v "$tool" >/dev/null || fatal "$tool is missing (scripts/ensure-packages test installs it)"
    done
    [ -x /usr/lib/speech-dispatcher-modules/sd_espeak-ng ] ||
        fatal "speech-dispatcher-espeak-ng is missing (scripts/ensure-packages test installs it)"
    export HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/home/.config" XDG_DATA_HOME="$E2E_TMP/home/.local/share"
    export XDG_RUNTIME_DIR="$E2E_TMP/runtime" XDG_CACHE_HOME="$E2E_TMP/home/.cache"
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$E2E_TMP/speechd" "$E2E_TMP/orca"
    chmod 700 "$XDG_RUNTIME_DIR"
    echo "default_driver=null" >"$HOME/.libao"
    ln -s /etc/speech-dispatcher/modules "$E2E_TMP/speechd/modules"
    cat >"$E2E_TMP/speechd/speechd.conf" <<EOC
LogDir "$E2E_TMP/speechd"
AudioOutputMethod "libao"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
EOC
    local socket="$E2E_TMP/speechd.sock"
    speech-dispatcher --run-single --timeout 0 --communication-method unix_socket --socket-path "$socket" \
        --config-dir "$E2E_TMP/speechd" --log-dir "$E2E_TMP/speechd" --pid-file "$E2E_TMP/speechd.pid" \
        >"$E2E_TMP/speechd.out" 2>&1 &
    E2E_PIDS+=("$!")
    wait_until 10 test -S "$socket" || fatal "speech-dispatcher did not start: $(cat "$E2E_TMP/speechd.out")"
    export SPEECHD_ADDRESS="unix_socket:$socket"

    ORCA_LOG="$E2E_TMP/orca.log"
    # Orca writes its debug log through a buffer; its customizations, which it loads at start-up
    # from its settings directory, make it write each line as it comes.
    cat >"$E2E_TMP/orca/orca-customizations.py" <<EOC
from orca import debug
if debug.debugFile:
    debug.debugFile.reconfigure(line_buffering=True)
EOC
    # A user other than root may make a PID namespace only inside a user namespace of its own.
    local own_processes=(unshare --pid --fork --mount-proc --kill-child)
    [ "$(id -u)" -eq 0 ] || own_processes=(unshare --map-current-user --pid --fork --mount-proc --kill-child)
    "${own_processes[@]}" \
        /usr/bin/python3 "$(command -v orca)" --user-prefs "$E2E_TMP/orca" --debug-file "$ORCA_LOG" >"$E2E_TMP/orca.out" 2>&1 &
    E2E_PIDS+=("$!")
    ORCA_MARK=0
    wait_until "$ORCA_WAIT" said "Screen reader on" ||
        fatal "Orca did not start: $(tail -n 20 "$E2E_TMP/orca.out")"
}

# What Orca has said, one utterance a line, from the first line of its log after the mark on.
spoken() {
    sed -n "$((ORCA_MARK + 1)),\$p" "$ORCA_LOG" 2>/dev/null |
        sed -nE "s/^.* - SPEECH OUTPUT: '(.*)' ?(\{.*\})?\$/\1/p"
}
# Starts a new stretch of speech: what was said before does not count.
mark() { ORCA_MARK=$(wc -l <"$ORCA_LOG"); }
# True once Orca has said the exact utterance since the mark (its trailing space or full stop left
# out).
said() { spoken | sed -E 's/[ .]+$//' | grep -qxF "$1"; }
# hears <what> <utterance>: a check that Orca says the utterance. The test ends at once when Orca
# has fallen silent (the program no longer answers it, or tells it nothing) or after a few failures, so that a fault
# costs seconds, not a wait for every check.
hears() {
    if wait_until "$ORCA_WAIT" said "$2"; then
        pass "$1: \"$2\""
        return
    fi
    local heard
    heard=$(spoken | tr '\n' '|')
    fail "$1: Orca did not say \"$2\"; it said: $heard"
    if [ -z "$heard" ]; then
        # Whether the program told Orca anything at all (an event of one of its objects), or Orca
        # had events and said nothing of them.
        local events
        events=$(sed -n "$((ORCA_MARK + 1)),\$p" "$ORCA_LOG" 2>/dev/null |
            grep -c ' - EVENT MANAGER: [a-z]*:[a-z:-]* for .* in \[application | ')
        fatal "Orca has said nothing for $ORCA_WAIT s, having had ${events:-0} events of the program's objects: the program no longer answers it, or told it nothing"
    fi
    [ "$E2E_FAILED" -lt 3 ] || fatal "the remaining checks are left out"
}
# orca_let_go <key>: true once Orca has had the key let go since the mark.
orca_let_go() {
    sed -n "$((ORCA_MARK + 1)),\$p" "$ORCA_LOG" 2>/dev/null | grep -A4 "type=ATSPI_KEY_RELEASED_EVENT" |
        grep -qF "event_string=($1)"
}
