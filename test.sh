#!/usr/bin/env bash
# Installs what is missing, builds the release preset and runs every test.
# Further arguments go to CTest, e.g. ./test.sh -L foundation
set -euo pipefail
cd "$(dirname "$0")"
source Tools/setup.sh
oska_setup
cmake --preset release >/dev/null
cmake --build --preset release
# A test that fails is run once more, alone, and named, before the run counts as failed.
Tools/run-tests.sh release "$@"
