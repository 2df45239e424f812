#!/usr/bin/env bash
# Writes a PNG of the table scene and the seven pictures of the scripted frame in the table scene
# (scenarios/screenshot_frame.toml, in OUT_DIR/frame/; see docs/screenshots.md) into a folder, under a
# private Xvfb when no display is set.
# Usage: scripts/screenshots.sh [OUT_DIR] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-screenshots}
build=${2:-build/release}
game="$build/apps/brimvale/brimvale"
if [ ! -x "$game" ]; then
  echo "[screenshots] $game is missing: cmake --preset release && cmake --build --preset release" >&2
  exit 1
fi
mkdir -p "$out"
run() {
  if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x720x24" "$@"; fi
}
# The table scene itself, at the break.
run "$game" --mute --after-frames 30 --screenshot "$out/game.png"
# A scripted frame played in the table scene, one picture per situation (its log goes to frame.log).
run "$game" --mute --no-vsync --scenario scenarios/screenshot_frame.toml --screenshot-dir "$out/frame" \
  >"$out/frame.log"
echo "[screenshots] written to $out/"
