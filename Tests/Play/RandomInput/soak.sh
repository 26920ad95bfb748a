#!/usr/bin/env bash
# Plays the sample game with seeded random input for ten minutes of game time a seed, under the
# address sanitizer, one seed after the other; stops at the first seed that fails. On a loaded
# machine a seed takes up to twenty minutes of real time, more than CTest's default time-out, so
# the test program is run directly, each with a time-out of its own.
#   Tests/Play/RandomInput/soak.sh [seed ...]     (11 12 13 when none are given)
# The sanitize preset must be built first: cmake --build --preset sanitize --target test_play_randominput content
set -euo pipefail
cd "$(dirname "$0")/../../.."
program=build/sanitize/bin/test_play_randominput
[[ -x $program ]] || { echo "build $program first (the sanitize preset)"; exit 1; }
minutes=${OSKAVARDEN_SOAK_MINUTES:-10}
limit=${OSKAVARDEN_SOAK_TIMEOUT:-$((minutes * 240 + 300))}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
seeds=("$@")
[[ ${#seeds[@]} -gt 0 ]] || seeds=(11 12 13)
for seed in "${seeds[@]}"; do
    echo "seed $seed: $minutes minutes of game time, at most $limit s"
    start=$(date +%s)
    OSKAVARDEN_SOAK_SEED=$seed OSKAVARDEN_SOAK_MINUTES=$minutes timeout --signal=KILL "$limit" "$program" ||
        { echo "seed $seed failed (status $?)"; exit 1; }
    echo "seed $seed passed in $(($(date +%s) - start)) s"
done
