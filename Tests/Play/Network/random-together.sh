#!/usr/bin/env bash
# Plays Play.RandomInputTogether, a host and two clients under seeded random input, for ten minutes
# of game time a seed under the address and undefined-behaviour sanitizers, one seed after the
# other; stops at the first seed that fails. The test program is run directly, each seed with a
# time-out of its own, since a seed takes longer than CTest's default time-out on a busy machine.
#   Tests/Play/Network/random-together.sh [seed ...]     (101 202 303 when none are given)
# The sanitize preset must be built first:
#   cmake --build --preset sanitize --target test_play_network oskavarden_play_node content
set -euo pipefail
cd "$(dirname "$0")/../../.."
program=build/sanitize/bin/test_play_network
[[ -x $program ]] || { echo "build $program first (the sanitize preset)"; exit 1; }
minutes=${OSKAVARDEN_SOAK_MINUTES:-10}
limit=${OSKAVARDEN_SOAK_TIMEOUT:-$((minutes * 300 + 900))}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/Tools/lsan.supp}
seeds=("$@")
[[ ${#seeds[@]} -gt 0 ]] || seeds=(101 202 303)
for seed in "${seeds[@]}"; do
    echo "seed $seed: $minutes minutes of game time on three machines, at most $limit s"
    start=$(date +%s)
    OSKAVARDEN_SOAK_SEED=$seed OSKAVARDEN_SOAK_MINUTES=$minutes \
        timeout --signal=TERM --kill-after=60 "$limit" "$program" --gtest_filter=Play.RandomInputTogether ||
        { echo "seed $seed failed (status $?); the machines' logs are in build/sanitize/coop"; exit 1; }
    echo "seed $seed passed in $(($(date +%s) - start)) s"
done
