#!/usr/bin/env bash
# Builds the sample game's data with the dev preset and copies its files, by the reader that
# takes them, into Fuzz/corpus/<Entry>/ as seeds for the fuzz entries. A save folder of a game
# played on the sample (its documents folder's "My Games/Oskavarden/SaveData") seeds the entries
# that read saves; without one given, the real program plays a short game alone on the sample in
# a documents folder of its own (the multi-process play tests' node) and its saves are taken.
# The corpus is not kept in the repository.
#   Fuzz/seed.sh [save folder]
# Then, for example:
#   cmake --preset fuzz && cmake --build --preset fuzz --target fuzz_Mesh
#   Fuzz/run.sh Mesh 300
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
targets=(content fuzz_seeds)
if (($# == 0)); then
    targets+=(oskavarden_play_node)
fi
cmake --build --preset dev --target "${targets[@]}"
saves=${1:-}
if [[ -z $saves ]]; then
    played=$(mktemp -d)
    trap 'rm -rf "$played"' EXIT
    # A hero made through the play menu, a few seconds in the valley, then saved as the game ends.
    OSKA_NODE_HERO=Seed OSKA_NODE_SECONDS=5 OSKA_NODE_PICTURES=fuzz_seed OSKA_NODE_DOCUMENTS="$played/documents" \
        LP_NUM_THREADS=0 build/dev/bin/oskavarden_play_node >"$played/play.log" 2>&1 ||
        { tail -n 20 "$played/play.log" >&2; exit 1; }
    saves="$played/documents/My Games/Oskavarden/SaveData"
fi
rm -rf Fuzz/corpus
build/dev/bin/fuzz_seeds build/dev/data Fuzz/corpus "$saves"
