#!/usr/bin/env bash
# Installs what is missing, builds the game and its content, and starts it with the arguments given.
# --matchmaking HOST:PORT names the matchmaking service that internet games are listed with and
# found through (over the matchmakingService line of config.txt); --stun HOST:PORT names the STUN
# server through which internet games are joined across address translators (over stunService).
set -euo pipefail
cd "$(dirname "$0")"
game_args=()
while [[ $# -gt 0 ]]; do
    case "$1" in
    --matchmaking=*)
        export OSKAVARDEN_MATCHMAKING="${1#*=}"
        shift
        ;;
    --matchmaking)
        if [[ $# -lt 2 ]]; then
            echo "--matchmaking needs HOST:PORT" >&2
            exit 2
        fi
        export OSKAVARDEN_MATCHMAKING="$2"
        shift 2
        ;;
    --stun=*)
        export OSKAVARDEN_STUN="${1#*=}"
        shift
        ;;
    --stun)
        if [[ $# -lt 2 ]]; then
            echo "--stun needs HOST:PORT" >&2
            exit 2
        fi
        export OSKAVARDEN_STUN="$2"
        shift 2
        ;;
    *)
        game_args+=("$1")
        shift
        ;;
    esac
done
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
exec build/release/bin/oskavarden "${game_args[@]}"
