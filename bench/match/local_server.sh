# Sourced by the bench/match scripts: starts this build's brimvale-server on a free loopback port with
# its store in DATA/db and its log in DATA/server.log, the login limit lifted (every bot logs in from
# this machine). Sets `server` (its process id) and `address` (host:port); exits when it does not start.
#   start_local_server DATA SERVER_BINARY
start_local_server() {
  local data="$1" binary="$2"
  BRIMVALE_LIMITS_LOGINS_PER_MINUTE_PER_ADDRESS=100000 "$binary" --port 0 --data-dir "$data/db" \
    >"$data/server.log" 2>&1 &
  server=$!
  address=""
  for _ in $(seq 100); do
    address=$(sed -n 's/^listening on //p' "$data/server.log" | head -n1)
    [ -n "$address" ] && return 0
    sleep 0.1
  done
  echo "brimvale-server did not start"
  cat "$data/server.log"
  exit 1
}
