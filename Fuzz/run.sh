#!/usr/bin/env bash
# Runs one fuzz entry of the fuzz preset for the given seconds over its corpus (see seed.sh),
# niced; the inputs CI replays for it (regressions/<Entry>/) are read as seeds too, and new inputs
# go to the corpus alone. A failing input lands in build/fuzz/artifacts/<Entry>/.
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
corpora=("Fuzz/corpus/$entry")
if [[ -d Fuzz/regressions/$entry ]]; then
    corpora+=("Fuzz/regressions/$entry")
fi
largest=$(find "${corpora[@]}" -type f -printf '%s\n' | sort -n | tail -n 1)
length=()
if ((${largest:-0} > 1048576)); then
    length=(-max_len="$largest")
fi
exec nice build/fuzz/bin/"fuzz_$entry" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="build/fuzz/artifacts/$entry/" "${length[@]}" "$@" "${corpora[@]}"
