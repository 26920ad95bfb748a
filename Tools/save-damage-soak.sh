#!/usr/bin/env bash
# The long form of the save-damage soak: a thousand damages (or the count given) of each kind of
# save file a hero has (his character file, map file, trigger tokens and save slot, and the quest
# state and quest list), each loaded and saved again as play does, instead of the short run CI
# gives it. Prints the tries, crashes, hangs, wrong results and copies lost; fails on any of them.
#   Tools/save-damage-soak.sh [preset] [damages of each kind] [seed]
set -uo pipefail
cd "$(dirname "$0")/.."

preset=${1:-dev}
damages=${2:-1000}
seed=${3:-29}
cmake --build --preset "$preset" -j3 --target test_main_saves test_game_quests || exit 1

crashes=0
hangs=0
failed=0
run() {
    local binary=$1 filter=$2 log
    log=$(mktemp)
    OSKA_SAVE_DAMAGES=$damages OSKA_SAVE_DAMAGE_SEED=$seed timeout 3600 "build/$preset/bin/$binary" \
        --gtest_filter="$filter" >"$log" 2>&1
    local status=$?
    grep -E "save soak:" "$log" || true
    if [ "$status" -eq 124 ]; then
        hangs=$((hangs + 1))
        echo "$binary hung"
    elif [ "$status" -gt 128 ]; then
        crashes=$((crashes + 1))
        echo "$binary crashed (signal $((status - 128)))"
        tail -20 "$log"
    elif [ "$status" -ne 0 ]; then
        failed=$((failed + 1))
        grep -E "Failure|Which is|of .* damaged" "$log" | head -20
    fi
    rm -f "$log"
}
run test_main_saves 'CharacterSaves.SaveDamageSoakGivesNoWrongHeroAndKeepsTheBackup'
run test_game_quests 'QuestSaveSoak.DamagedQuestFilesGiveNoWrongQuestStateAndKeepTheBackup'
echo "crashes $crashes, hangs $hangs, runs with wrong results or lost copies $failed"
[ "$crashes" -eq 0 ] && [ "$hangs" -eq 0 ] && [ "$failed" -eq 0 ]
