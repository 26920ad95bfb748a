#!/usr/bin/env bash
# The long form of the trade run between two clients through the host: a thousand trades (or the
# count given) under a tenth of the datagrams lost, a client killed in one trade of twenty and the
# host started again once, instead of the short run CI gives it. Needs the rights to make network
# namespaces (root) and a built tree of the preset (dev unless given).
#   Tools/trade-long.sh [preset] [trades] [seed]
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:-dev}
trades=${2:-1000}
seed=${3:-36}
cmake --build --preset "$preset" -j3 --target test_play_network oskavarden_play_node oskavarden content
OSKA_TRADES=$trades OSKA_TRADE_SEED=$seed exec "build/$preset/bin/test_play_network" \
    --gtest_filter='Play.TradesLoseAndMakeNothing'
