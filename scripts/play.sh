#!/usr/bin/env bash
# Builds the release game and starts it in a window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh release
exec ./build/release/app/globbit --window "$@"
