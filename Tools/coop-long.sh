#!/usr/bin/env bash
# The long form of the multi-process play tests: each game plays for ten minutes of game time
# (or the seconds given) instead of the short spell CI gives it. Needs the rights to make network
# namespaces (root) and a built tree of the preset (dev unless given).
#   Tools/coop-long.sh [preset] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:-dev}
seconds=${2:-600}
cmake --build --preset "$preset" -j3 --target test_play_network oskavarden_play_node oskavarden content
OSKA_COOP_SECONDS=$seconds exec "build/$preset/bin/test_play_network" --gtest_filter='CoopHarness.*:Play.CoopOverDamagedLinks'
