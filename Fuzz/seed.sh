#!/usr/bin/env bash
# Builds the sample game's data with the dev preset and copies its files, by the reader that
# takes them, into Fuzz/corpus/<Entry>/ as seeds for the fuzz entries; a save folder of a game
# played on the sample (its documents folder's "My Games/Oskavarden/SaveData"), when given, seeds
# the entries that read saves. The corpus is not kept in the repository.
#   Fuzz/seed.sh [save folder]
# Then, for example:
#   cmake --preset fuzz && cmake --build --preset fuzz --target fuzz_Mesh
#   build/fuzz/bin/fuzz_Mesh -max_total_time=300 Fuzz/corpus/Mesh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
cmake --build --preset dev --target content fuzz_seeds
rm -rf Fuzz/corpus
build/dev/bin/fuzz_seeds build/dev/data Fuzz/corpus "$@"
