#!/usr/bin/env bash
# Runs one fuzz entry of the fuzz preset for the given seconds over its corpus (see seed.sh),
# niced; a failing input lands in build/fuzz/artifacts/<Entry>/.
#   Fuzz/run.sh <Entry> [seconds, default 300] [further libFuzzer flags]
set -euo pipefail
cd "$(dirname "$0")/.."
entry=$1
seconds=${2:-300}
shift $(($# < 2 ? $# : 2))
mkdir -p "Fuzz/corpus/$entry" "build/fuzz/artifacts/$entry"
export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-$(command -v llvm-symbolizer || true)}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/Fuzz/lsan.supp}
# libFuzzer cuts every input to 1 MiB unless told otherwise, and the sample world's map is larger:
# cut, it never reaches the regions at its end. A corpus with a larger seed keeps it whole.
largest=$(find "Fuzz/corpus/$entry" -type f -printf '%s\n' | sort -n | tail -n 1)
length=()
if ((${largest:-0} > 1048576)); then
    length=(-max_len="$largest")
fi
exec nice build/fuzz/bin/"fuzz_$entry" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="build/fuzz/artifacts/$entry/" "${length[@]}" "$@" "Fuzz/corpus/$entry"
