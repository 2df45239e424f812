#!/usr/bin/env bash
# Pairs of brimvale-bot play one online frame each through a local brimvale-server (loopback only)
# until SHOTS shots have been played, and adds up what the watchers found: states of the shooter that
# differed from their own simulation (divergences) and shots after which the tables differed
# (unsynced). Each pair is two new guests (a guest's coins pay one fee).
#   [KEEP_LOGS=DIR] bash bench/match/bot_divergences.sh [SHOTS=1000] [PARALLEL=3] [extra bot options...]
# Bounded: at most 200 pairs, each killed after 300 s.
set -euo pipefail
cd "$(dirname "$0")/../.."
shots_wanted="${1:-1000}"
parallel="${2:-3}"
shift $(( $# > 2 ? 2 : $# )) || true
build="${BRIMVALE_BUILD:-build/release}"
server_bin="$build/apps/brimvale-server/brimvale-server"
bot="$build/apps/brimvale-bot/brimvale-bot"
data="$(mktemp -d)"
# KEEP_LOGS=DIR keeps the bots' logs there.
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true
      if [ -n "${KEEP_LOGS:-}" ]; then mkdir -p "$KEEP_LOGS"; cp "$data"/*.log "$KEEP_LOGS"/ 2>/dev/null || true; fi
      rm -rf "$data"' EXIT
. bench/match/local_server.sh
start_local_server "$data" "$server_bin"
export BRIMVALE_LOG=warn

play_pair() {
  local n=$1
  local a="p${n}a" b="p${n}b"
  timeout 300 "$bot" --server "http://$address" --name "$a" --profile "$data/$a" --seed $((n * 2 + 1)) \
    --speed 30 --table 1 --chat 0 "${@:2}" >"$data/$a.log" 2>&1 &
  local pa=$!
  sleep 0.8
  timeout 300 "$bot" --server "http://$address" --name "$b" --profile "$data/$b" --seed $((n * 2 + 2)) \
    --speed 30 --table 1 --chat 0 "${@:2}" >"$data/$b.log" 2>&1 || true
  wait "$pa" || true
}

total_shots=0 total_div=0 total_unsynced=0 pairs=0 failed=0
n=0
while [ "$total_shots" -lt "$shots_wanted" ] && [ "$n" -lt 200 ]; do
  batch=() pids=()
  for _ in $(seq "$parallel"); do
    n=$((n + 1))
    play_pair "$n" "$@" &
    pids+=($!)
    batch+=("$n")
    # Pairs start apart, so that each bot meets its own partner at the table.
    sleep 2.5
  done
  wait "${pids[@]}" || true
  for m in "${batch[@]}"; do
    for side in a b; do
      line=$(grep -h "summary" "$data/p${m}${side}.log" | tail -n1 || true)
      if [ -z "$line" ] || [[ "$line" == *stopped* ]]; then failed=$((failed + 1)); continue; fi
      s=$(sed -n 's/.* shots=\([0-9]*\).*/\1/p' <<<"$line")
      d=$(sed -n 's/.* divergences=\([0-9]*\).*/\1/p' <<<"$line")
      u=$(sed -n 's/.* unsynced=\([0-9]*\).*/\1/p' <<<"$line")
      total_shots=$((total_shots + s)) total_div=$((total_div + d)) total_unsynced=$((total_unsynced + u))
    done
    pairs=$((pairs + 1))
  done
  echo "pairs=$pairs shots=$total_shots divergences=$total_div unsynced=$total_unsynced failed_bots=$failed"
done
echo "result pairs=$pairs shots=$total_shots divergences=$total_div unsynced=$total_unsynced failed_bots=$failed"
