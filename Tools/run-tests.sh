#!/usr/bin/env bash
# Runs the tests of a preset in parallel; those that fail are run once more, alone, before the run
# counts as failed. The play tests drive the whole program against its loader threads in real time,
# and one may miss its moment while every core is busy with the others. Every test that needed the
# second run is named, so that a test which fails now and then is seen and made steady rather than
# hidden by the rerun.
#   Tools/run-tests.sh <preset> [CTest arguments...]
set -uo pipefail
cd "$(dirname "$0")/.."

preset=$1
shift
failed_list="build/$preset/Testing/Temporary/LastTestsFailed.log"

ctest --preset "$preset" -j"$(nproc)" "$@" && exit 0

if [[ ! -s $failed_list ]]; then
    echo "The tests of $preset did not run." >&2
    exit 1
fi
# Lines are "number:name".
mapfile -t first < <(cut -d: -f2- "$failed_list")
echo "Running again, alone, the tests that failed: ${first[*]}"
ctest --preset "$preset" --rerun-failed "$@"
status=$?
if [[ $status -eq 0 ]]; then
    echo "These tests failed once and passed when run again (flaky):"
else
    echo "These tests failed once; those still listed below CTest's summary failed again:"
fi
printf '  %s\n' "${first[@]}"
exit $status
