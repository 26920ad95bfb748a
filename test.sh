#!/usr/bin/env bash
# Installs what is missing, builds the release preset and runs every test.
# Further arguments go to CTest, e.g. ./test.sh -L foundation
set -euo pipefail
cd "$(dirname "$0")"
source Tools/setup.sh
oska_setup
cmake --preset release >/dev/null
cmake --build --preset release
# The play tests drive the whole program against its loader threads in real time; one that fails
# while every core is busy with the others is run once more, alone, before the run counts as failed.
ctest --preset release -j"$(nproc)" "$@" || ctest --preset release --rerun-failed "$@"
