#!/usr/bin/env bash
# The long form of Play.RandomInputTogether: a host and two clients, each in a network namespace
# of its own that drops a tenth of the link datagrams, under seeded random input for ten minutes of
# game time a seed (or the minutes given), one seed after the other, each with a time-out of its
# own. Through the game the three machines' state dumps are read and compared: a hero's place or
# life that one machine held unchanged for two seconds must be what the others show (places within
# half a unit, or a unit between two clients' copies of a third machine's hero; life exactly); at the end of each seed the heroes stand and every client's state
# must come to agree with the host's. Prints the tries, crashes, hangs and wrong results (a
# sanitizer's report, an unexpected error line, a machine that stopped answering or does not
# agree) and each seed's figures of agreement; fails on any of them. Needs the rights to make
# network namespaces (root).
#   Tools/random-input-soak.sh [preset, default sanitize] [minutes, default 10] [seed ...]
# (seeds 101 202 303 when none are given; OSKAVARDEN_SOAK_LOSS sets another loss percentage,
# OSKAVARDEN_SOAK_DELAY the milliseconds from machine to machine, none by default)
set -uo pipefail
cd "$(dirname "$0")/.."

preset=${1:-sanitize}
minutes=${2:-10}
shift $(($# < 2 ? $# : 2))
seeds=("$@")
[[ ${#seeds[@]} -gt 0 ]] || seeds=(101 202 303)
cmake --build --preset "$preset" -j3 --target test_play_network oskavarden_play_node oskavarden content || exit 1
limit=${OSKAVARDEN_SOAK_TIMEOUT:-$((minutes * 300 + 900))}
export OSKAVARDEN_SOAK_LOSS=${OSKAVARDEN_SOAK_LOSS:-10}
export OSKAVARDEN_SOAK_DELAY=${OSKAVARDEN_SOAK_DELAY:-0}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/Tools/lsan.supp}

tries=0
crashes=0
hangs=0
wrong=0
skipped=0
for seed in "${seeds[@]}"; do
    echo "seed $seed: $minutes minutes of game time on three machines, $OSKAVARDEN_SOAK_LOSS % lost," \
        "$OSKAVARDEN_SOAK_DELAY ms from machine to machine, at most $limit s"
    log=$(mktemp)
    start=$(date +%s)
    OSKAVARDEN_SOAK_SEED=$seed OSKAVARDEN_SOAK_MINUTES=$minutes \
        timeout --signal=TERM --kill-after=60 "$limit" "build/$preset/bin/test_play_network" \
        --gtest_filter=Play.RandomInputTogether >"$log" 2>&1
    status=$?
    tries=$((tries + 1))
    grep -E "^agreement (through the game|at the end)" "$log" || true
    if [ "$status" -ne 0 ]; then
        mkdir -p "build/$preset/coop" && cp "$log" "build/$preset/coop/random-input-$seed.log"
        echo "the test's whole output is in build/$preset/coop/random-input-$seed.log"
    fi
    if grep -q "\[  SKIPPED \]" "$log"; then
        skipped=$((skipped + 1))
        grep -A2 "Skipped" "$log" | head -3
    elif [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        hangs=$((hangs + 1))
        echo "seed $seed hung; the machines' logs are in build/$preset/coop"
    elif grep -qE "ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|ended \(status|crashed" "$log" ||
        [ "$status" -gt 128 ]; then
        crashes=$((crashes + 1))
        echo "seed $seed crashed or drew a sanitizer's report (status $status):"
        grep -E "Failure|ERROR:|runtime error:|ended \(status" "$log" | head -20
    elif [ "$status" -ne 0 ]; then
        wrong=$((wrong + 1))
        echo "seed $seed failed (status $status):"
        grep -E -A6 "Failure" "$log" | cut -c1-600 | head -40
    else
        echo "seed $seed passed in $(($(date +%s) - start)) s"
    fi
    rm -f "$log"
done
echo "tries $tries, crashes $crashes, hangs $hangs, wrong results $wrong, skipped $skipped"
[ $((crashes + hangs + wrong + skipped)) -eq 0 ]
