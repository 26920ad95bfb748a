#!/usr/bin/env bash
# Installs what is missing, builds the game and its content, and starts it with the arguments given.
set -euo pipefail
cd "$(dirname "$0")"
source Tools/setup.sh
oska_setup
cmake --preset release >/dev/null
targets=$(cmake --build --preset release --target help | sed -n 's/^\([a-z_]*\): .*/\1/p')
want=()
for t in oskavarden content; do
    grep -qx "$t" <<<"$targets" && want+=("$t")
done
if ! grep -qx oskavarden <<<"$targets"; then
    echo "There is no game program to start yet." >&2
    exit 1
fi
cmake --build --preset release --target "${want[@]}"
exec build/release/bin/oskavarden "$@"
