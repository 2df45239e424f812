#!/usr/bin/env bash
# Builds the game and its server, starts brimvale-server on its embedded defaults (SQLite in a data
# folder under build/), and opens the game on it, at its start scene. Without a display the game plays a
# scripted offline frame headless and prints what happens. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh build
echo "[play] configuring and building (release)"
cmake --preset release >/dev/null
cmake --build --preset release --target brimvale brimvale-server

data="${BRIMVALE_PLAY_DATA:-$PWD/build/play-data}"
mkdir -p "$data"
echo "[play] starting brimvale-server (SQLite in $data, log in $data/server.log)"
./build/release/apps/brimvale-server/brimvale-server --port 0 --data-dir "$data" >"$data/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
address=""
for _ in $(seq 100); do
  address=$(sed -n 's/^listening on //p' "$data/server.log" | head -n1)
  [ -n "$address" ] && break
  kill -0 "$server" 2>/dev/null || { echo "[play] brimvale-server did not start:"; cat "$data/server.log"; exit 1; }
  sleep 0.1
done
echo "[play] brimvale-server is serving on http://$address (health: /healthz)"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "[play] opening the game on brimvale-server (a second player: the same command with --profile NAME)"
  ./build/release/apps/brimvale/brimvale --server "http://$address" "$@"
else
  echo "[play] no display: playing a scripted offline frame headless (one line per game event)"
  ./build/release/apps/brimvale/brimvale --headless --scenario scenarios/full_frame.toml "$@"
fi
