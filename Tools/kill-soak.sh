#!/usr/bin/env bash
# The long form of Play.KilledMachinesComeBackWithTheirHeroesAsLastSaved: two hundred kills (or the
# count given) of a client and as many of the host at random moments of a co-op game under random
# input, each followed by a restart of both and a rejoin, in one run from the seed given (a new one
# from the clock otherwise). Prints the kills, crashes, hangs and heroes lost or found otherwise
# than last saved; fails on any of them. Needs the rights to make network namespaces (root).
#   Tools/kill-soak.sh [preset, default dev] [kills of each side, default 200] [seed]
set -uo pipefail
cd "$(dirname "$0")/.."

preset=${1:-dev}
kills=${2:-200}
seed=${3:-}
cmake --build --preset "$preset" -j3 --target test_play_network oskavarden_play_node oskavarden content || exit 1
# A round takes a few minutes of real time on a busy machine.
limit=$((kills * 2 * 400 + 900))
log=$(mktemp)
trap 'rm -f "$log"' EXIT
OSKAVARDEN_KILLS=$kills OSKAVARDEN_SOAK_SEED=$seed timeout --signal=TERM --kill-after=60 "$limit" \
    "build/$preset/bin/test_play_network" --gtest_filter=Play.KilledMachinesComeBackWithTheirHeroesAsLastSaved \
    >"$log" 2>&1
status=$?
grep -E "^kill seed|^kills:" "$log"
if [ "$status" -ne 0 ]; then
    ran=$(grep -oE "^kill seed [0-9]+" "$log" | grep -oE "[0-9]+$")
    mkdir -p "build/$preset/coop" && cp "$log" "build/$preset/coop/kill-soak-${ran:-unknown}.log"
    echo "the test's whole output is in build/$preset/coop/kill-soak-${ran:-unknown}.log"
fi
rounds=$(grep -c "^round " "$log")
crashes=0
hangs=0
wrong=$(grep -c "after round" "$log")
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    hangs=1
    echo "the run hung after $rounds rounds"
elif [ "$status" -gt 128 ]; then
    crashes=1
    echo "the test program crashed (signal $((status - 128))) after $rounds rounds"
elif [ "$status" -ne 0 ] && [ "$wrong" -eq 0 ]; then
    # A machine that ended or did not come back into the game.
    crashes=1
    grep -E -A8 "Failure" "$log" | head -40
fi
grep -E -A12 "after round" "$log" | head -60
echo "rounds $rounds, crashes or machines not back $crashes, hangs $hangs, heroes not as last saved $wrong"
[ "$status" -eq 0 ]
