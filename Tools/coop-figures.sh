#!/usr/bin/env bash
# The figures of network play for Docs/Performance.md: the fight of twenty raiders alone, then on
# a host with five clients, each machine in a network namespace of its own. Needs the rights to
# make network namespaces (root) and a built tree of the preset (dev unless given).
#   Tools/coop-figures.sh [preset] [seconds of fight]
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:-dev}
seconds=${2:-20}
cmake --build --preset "$preset" -j3 --target test_play_network oskavarden_play_node oskavarden content
OSKA_FIGURE_SECONDS=$seconds exec "build/$preset/bin/test_play_network" --gtest_also_run_disabled_tests \
    --gtest_filter='Play.DISABLED_CoopFigures'
