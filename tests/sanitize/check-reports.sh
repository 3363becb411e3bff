#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command whose sanitized processes may print their reports where no one reads them (the
# end-to-end scripts keep the program's output in a temporary directory): every report goes to a
# file under <report dir> instead, and any such file fails the run after being printed.
# Usage: check-reports.sh <report dir> <command...>
set -uo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 <report dir> <command...>" >&2
    exit 2
fi
reports=$1
shift
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}log_path=$reports/asan"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}log_path=$reports/ubsan"

"$@"
status=$?

found=0
for report in "$reports"/*; do
    [ -s "$report" ] || continue
    found=$((found + 1))
    echo "=== sanitizer report $report ==="
    cat "$report"
done
if [ "$found" -gt 0 ]; then
    echo "FAIL: $found sanitizer report(s)"
    exit 1
fi
exit "$status"
