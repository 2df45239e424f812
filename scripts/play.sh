#!/usr/bin/env bash
# Builds the game and its server, starts brimvale-server on its embedded defaults (SQLite in a data
# folder under build/), and opens the game on it, at its start scene. Without a display two brimvale-bot
# players meet on that server and play one whole online match headless, each printing what happens;
# extra arguments go to the game (in the window) or to both bots (headless, e.g. --level 3 --speed 1).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh build
echo "[play] configuring and building (release)"
cmake --preset release >/dev/null
cmake --build --preset release --target brimvale brimvale-server brimvale-bot

data="${BRIMVALE_PLAY_DATA:-$PWD/build/play-data}"
mkdir -p "$data"
# The server trusts the receipts of this machine's local store (its key is made on first use).
store_key=$(./build/release/apps/brimvale/brimvale --local-store-public-key)
echo "[play] starting brimvale-server (SQLite in $data, log in $data/server.log)"
BRIMVALE_PURCHASES_RECEIPT_PUBLIC_KEY="$store_key" \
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
  echo "[play] no display: two bots play one online match on the server (one line per game event)"
  bot=./build/release/apps/brimvale-bot/brimvale-bot
  export BRIMVALE_LOG="${BRIMVALE_LOG:-warn}"
  rm -rf "$data/bot-ann" "$data/bot-ben"
  "$bot" --server "http://$address" --name ann --profile "$data/bot-ann" --seed 11 --speed 8 "$@" &
  ann=$!
  # The second bot a moment later, so that the first one's room is open when it searches.
  sleep 1
  status=0
  "$bot" --server "http://$address" --name ben --profile "$data/bot-ben" --seed 12 --speed 8 "$@" || status=$?
  wait "$ann" || status=$?
  exit "$status"
fi
