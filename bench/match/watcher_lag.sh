#!/usr/bin/env bash
# Watcher lag at a person's pace (--speed 1): from the shooter's strike to the first frame in which the
# watcher's replay has moved a ball, on this machine's wall clock, for a pair of bots with buffered
# replay and a pair with instant replay, side by side in one run through one local brimvale-server
# (loopback only). Each pair plays for SECONDS game seconds (default 60), then both leave.
#   bash bench/match/watcher_lag.sh [SECONDS=60]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-60}"
build="${BRIMVALE_BUILD:-build/release}"
server_bin="$build/apps/brimvale-server/brimvale-server"
bot="$build/apps/brimvale-bot/brimvale-bot"
data="$(mktemp -d)"
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$data"' EXIT
. bench/match/local_server.sh
start_local_server "$data" "$server_bin"
export BRIMVALE_LOG=warn

pids=()
for mode in buffered instant; do
  for side in a b; do
    name="${mode}${side}"
    timeout $((seconds + 120)) "$bot" --server "http://$address" --name "$name" --profile "$data/$name" \
      --seed $([ "$side" = a ] && echo 21 || echo 22) --speed 1 --table 1 --chat 0 --replay "$mode" \
      --quit-after "$seconds" >"$data/$name.log" 2>&1 &
    pids+=($!)
    sleep 1.5
  done
  # The second pair searches only once the first one has met.
  sleep 8
done
wait "${pids[@]}" || true

# The k-th strike of one bot is the k-th shot the other watches.
lags() {
  local shooter=$1 watcher=$2
  paste -d' ' <(sed -n 's/.* strike wall_ms=\([0-9.]*\).*/\1/p' "$shooter") \
    <(sed -n 's/.* replay moved wall_ms=\([0-9.]*\).*/\1/p' "$watcher") |
    awk 'NF == 2 { printf "%.1f\n", $2 - $1 }'
}
for mode in buffered instant; do
  all=$( { lags "$data/${mode}a.log" "$data/${mode}b.log"; lags "$data/${mode}b.log" "$data/${mode}a.log"; } | sort -n)
  n=$(grep -c . <<<"$all" || true)
  if [ "$n" -eq 0 ]; then echo "$mode: no shot watched"; continue; fi
  median=$(sed -n "$(( (n + 1) / 2 ))p" <<<"$all")
  echo "$mode: shots=$n lag_ms median=$median min=$(head -n1 <<<"$all") max=$(tail -n1 <<<"$all")"
done
