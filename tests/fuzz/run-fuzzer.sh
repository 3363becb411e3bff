#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one libFuzzer target for a bounded time on a copy of its seed corpus.
# Usage: run-fuzzer.sh <fuzzer> <seed corpus dir> <work dir> <seconds>
# Prints the number of executions; exits non-zero on a crash, a broken property, a leak or a
# sanitizer report, after printing the end of the fuzzer's log and the input that caused it.
set -euo pipefail

if [ $# -ne 4 ]; then
    echo "usage: $0 <fuzzer> <seed corpus dir> <work dir> <seconds>" >&2
    exit 2
fi
fuzzer=$1 seeds=$2 work=$3 seconds=$4
name=$(basename "$fuzzer")

rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
cp "$seeds"/* "$work/corpus/"
seed_count=$(find "$work/corpus" -type f | wc -l)

status=0
"$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/fuzz.log" 2>&1 || status=$?

executions=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$work/fuzz.log" | tail -n 1)
corpus_count=$(find "$work/corpus" -type f | wc -l)
summary="$name: ${executions:-?} executions in ${seconds} s, corpus $seed_count -> $corpus_count inputs"
if [ "$status" -ne 0 ] || [ -z "$executions" ] || [ -n "$(ls -A "$work/artifacts")" ]; then
    summary="$summary, FAILED (exit $status)"
    echo "$summary" | tee "$work/summary"
    echo "--- end of the fuzzer's log ($work/fuzz.log) ---"
    tail -n 60 "$work/fuzz.log"
    for artifact in "$work"/artifacts/*; do
        [ -e "$artifact" ] || continue
        echo "--- $artifact ---"
        od -A d -t x1z "$artifact" | head -n 20
    done
    exit 1
fi
echo "$summary" | tee "$work/summary"
