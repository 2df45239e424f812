#!/usr/bin/env bash
# Soak: one brimvale-server (the sanitizer build) and many brimvale-bot pairs playing whole matches
# through it for a while, then scripts/soak_check.py judges the run: no crash, every match event
# delivered once and in order, no watcher divergence, coins that add up in every record, the server's
# resident memory flat after warm-up, and the p99 event latency.
# Usage: scripts/soak.sh [options]
#   --matches N     matches to play in all (default 200)
#   --minutes T     the run's time bound; bots still playing then are stopped (default 10)
#   --pairs P       bot pairs playing at the same time (default 20)
#   --speed S       game time per wall time of the bots (default 10)
#   --postgres URL  store on PostgreSQL (scripts/start-postgres.sh prints one) instead of SQLite
#   --out DIR       where logs, journals and the data go (default build/soak)
#   --server BIN, --bot BIN   programs (default build/ci-asan/... server, build/release/... bot)
#   --divergences-reported    watcher divergences are counted and printed but do not fail the run
# Every server it starts listens on loopback only; the run is bounded by --minutes (plus a minute to
# finish the matches under way). Exits non-zero when a check failed.
set -euo pipefail
cd "$(dirname "$0")/.."

matches=200 minutes=10 pairs=20 speed=10 pg_url="" out=build/soak judge_options=()
server_bin=build/ci-asan/apps/brimvale-server/brimvale-server
bot_bin=build/release/apps/brimvale-bot/brimvale-bot
while [ $# -gt 0 ]; do
  case "$1" in
    --matches) matches=$2; shift 2 ;;
    --minutes) minutes=$2; shift 2 ;;
    --pairs) pairs=$2; shift 2 ;;
    --speed) speed=$2; shift 2 ;;
    --postgres) pg_url=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --server) server_bin=$2; shift 2 ;;
    --bot) bot_bin=$2; shift 2 ;;
    --divergences-reported) judge_options+=(--divergences-reported); shift ;;
    *) echo "soak: unknown option $1 (see the head of scripts/soak.sh)" >&2; exit 2 ;;
  esac
done
for bin in "$server_bin" "$bot_bin"; do
  [ -x "$bin" ] || { echo "soak: $bin is not built" >&2; exit 2; }
done
[ "$pairs" -gt "$matches" ] && pairs=$matches
per_pair=$(( (matches + pairs - 1) / pairs ))

rm -rf "$out"
mkdir -p "$out/data" "$out/bots"
out=$(cd "$out" && pwd)
echo "[soak] $matches matches, $pairs pairs of $per_pair, ${minutes} min, speed $speed, store ${pg_url:+postgres}${pg_url:-sqlite}"

# Enough coins that a losing streak never stops a bot at the table's fee; a small allocator quarantine
# so that the sanitizer's own memory settles early and the resident size shows the server's.
export BRIMVALE_ECONOMY_STARTING_COINS=1000000
export BRIMVALE_LIMITS_LOGINS_PER_MINUTE_PER_ADDRESS=100000
export BRIMVALE_STORAGE_DATA_DIR=$out/data BRIMVALE_SERVER_HOST=127.0.0.1 BRIMVALE_SERVER_PORT=0
[ -n "$pg_url" ] && export BRIMVALE_STORAGE_DATABASE_URL=$pg_url
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16:detect_leaks=1:log_path=$out/asan}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:log_path=$out/ubsan}

"$server_bin" --threads 4 >"$out/server.out" 2>"$out/server.log" &
server_pid=$!
bots=()
names=()
cleanup() {
  for p in "${bots[@]}"; do kill "$p" 2>/dev/null || true; done
  kill "$server_pid" 2>/dev/null || true
}
trap cleanup EXIT
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$out/server.out")
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.2
done
[ -n "$port" ] || { echo "soak: the server did not start (see $out/server.log)" >&2; exit 1; }
url=http://127.0.0.1:$port
echo "$url" >"$out/url"
echo "[soak] server $server_pid on $url"

# The server's resident size every two seconds, with the load of the machine beside it.
(
  while kill -0 "$server_pid" 2>/dev/null; do
    rss=$(awk '/^VmRSS:/{print $2}' "/proc/$server_pid/status" 2>/dev/null || true)
    [ -n "$rss" ] && echo "$(date +%s) $rss $(cut -d' ' -f1 /proc/loadavg)" >>"$out/rss.txt"
    sleep 2
  done
) &
sampler=$!

# Each pair plays its matches in a row, asking for a rematch each time; the second of a pair starts a
# moment after the first so that they do not both open a room.
for pair in $(seq "$pairs"); do
  for side in a b; do
    name=p${pair}${side}
    seed=$(( pair * 2 ))
    [ "$side" = b ] && seed=$(( seed + 1 ))
    "$bot_bin" --server "$url" --name "$name" --profile "$out/bots/$name" --events "$out/bots/$name.events" \
      --table 1 --level 1 --speed "$speed" --chat 0.2 --rematch --matches "$per_pair" --seed "$seed" \
      --opponent-timeout 120 >"$out/bots/$name.log" 2>"$out/bots/$name.err" &
    bots+=($!)
    names+=("$name")
    sleep 0.3
  done
done

deadline=$(( $(date +%s) + minutes * 60 + 60 ))
while [ "$(date +%s)" -lt "$deadline" ]; do
  running=0
  for p in "${bots[@]}"; do kill -0 "$p" 2>/dev/null && running=$((running + 1)); done
  [ "$running" -eq 0 ] && break
  sleep 2
done
# Bots still playing at the bound are stopped; their unfinished match is left out of the coin check.
: >"$out/cut"
for i in "${!bots[@]}"; do
  if kill -0 "${bots[$i]}" 2>/dev/null; then
    kill "${bots[$i]}" 2>/dev/null || true
    echo "${names[$i]}" >>"$out/cut"
  fi
done
wait "${bots[@]}" 2>/dev/null || true

# The coins (read back through the API) and the metrics, while the server still runs.
python3 scripts/soak_check.py read-coins "$out" "$url"
# A graceful stop: the sanitizer reports leaks then, and a non-zero status is a fault of the server.
kill -TERM "$server_pid"
status=0
wait "$server_pid" || status=$?
echo "$status" >"$out/server.status"
kill "$sampler" 2>/dev/null || true
trap - EXIT

python3 scripts/soak_check.py judge "$out" --fee 100 "${judge_options[@]}"
