#!/usr/bin/env bash
# What one online match costs the server, per minute of play: the bytes the brimvale-server process
# read and wrote (its /proc I/O counters: the sockets of both players, backend calls and the SQLite
# store included, so an upper bound of the match traffic) and its CPU time, while PAIRS pairs of bots
# play whole frames at --speed SPEED. Minutes of play are the bots' game time from the table opening
# to the frame's end, so the figures hold for a person's pace whatever the speed.
#   bash bench/match/server_cost.sh [PAIRS=2] [SPEED=8]
set -euo pipefail
cd "$(dirname "$0")/../.."
pairs="${1:-2}"
speed="${2:-8}"
build="${BRIMVALE_BUILD:-build/release}"
server_bin="$build/apps/brimvale-server/brimvale-server"
bot="$build/apps/brimvale-bot/brimvale-bot"
data="$(mktemp -d)"
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; [ -n "${KEEP_LOGS:-}" ] || rm -rf "$data"' EXIT
. bench/match/local_server.sh
start_local_server "$data" "$server_bin"
export BRIMVALE_LOG=warn

counters() {  # read bytes, written bytes, CPU ticks of the server
  local r w
  r=$(sed -n 's/^rchar: //p' "/proc/$server/io")
  w=$(sed -n 's/^wchar: //p' "/proc/$server/io")
  echo "$r $w $(awk '{print $14 + $15}' "/proc/$server/stat")"
}
read -r r0 w0 c0 < <(counters)
pids=()
for p in $(seq "$pairs"); do
  for side in a b; do
    name="p${p}${side}"
    timeout 900 "$bot" --server "http://$address" --name "$name" --profile "$data/$name" \
      --seed $((p * 10 + ${#side})) --speed "$speed" --table 1 --chat 0.1 >"$data/$name.log" 2>&1 &
    pids+=($!)
    sleep 1.2
  done
done
wait "${pids[@]}" || true
read -r r1 w1 c1 < <(counters)

# Game minutes of play: per pair, from the table opening to the frame line, on the "a" bot.
minutes=$(for p in $(seq "$pairs"); do
  awk '/ table start /{s=substr($2,3)+0} / frame /{e=substr($2,3)+0} END{if (e>s) print (e-s)/60}' "$data/p${p}a.log"
done | awk '{m+=$1} END{printf "%.3f", m}')
ticks=$(getconf CLK_TCK)
awk -v r=$((r1 - r0)) -v w=$((w1 - w0)) -v c=$((c1 - c0)) -v t="$ticks" -v m="$minutes" -v n="$pairs" 'BEGIN{
  if (m <= 0) { print "no frame finished"; exit 1 }
  printf "matches %d, minutes of play %.2f\n", n, m
  printf "server read  %.0f bytes per match-minute\n", r / m
  printf "server wrote %.0f bytes per match-minute\n", w / m
  printf "server CPU   %.1f ms per match-minute\n", 1000 * c / t / m
}'
