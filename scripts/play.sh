#!/usr/bin/env bash
# Builds the game and runs its main job on the embedded defaults.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh build
echo "[play] configuring and building (release)"
cmake --preset release >/dev/null
cmake --build --preset release
echo "[play] running the game"
exec ./build/release/apps/brimvale/brimvale --headless --frames 600 "$@"
