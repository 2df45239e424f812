#!/usr/bin/env bash
# Starts a local PostgreSQL for the test suites and prints a connection URL for them on the last line.
# Idempotent: an already running server is reused, and the role and database are created only once.
# Uses the Debian cluster (pg_ctlcluster) when there is one, otherwise initialises a private cluster in a
# temporary folder, run as the postgres user. Connects over the Unix socket with the caller's own role, so
# no password is involved.
set -euo pipefail

user=$(id -un)
db=brimvale_test
socket_dir=/var/run/postgresql

as_postgres() {
  if [ "$(id -un)" = postgres ]; then "$@"; else su postgres -s /bin/sh -c "$(printf '%q ' "$@")"; fi
}

if command -v pg_lsclusters >/dev/null 2>&1; then
  version=$(pg_lsclusters -h 2>/dev/null | awk 'NR==1{print $1}')
  if [ -z "$version" ]; then
    version=$(ls /usr/lib/postgresql | sort -V | tail -n1)
    pg_createcluster "$version" main >/dev/null
  fi
  cluster=$(pg_lsclusters -h | awk -v v="$version" '$1==v{print $2; exit}')
  port=$(pg_lsclusters -h | awk -v v="$version" '$1==v{print $3; exit}')
  status=$(pg_lsclusters -h | awk -v v="$version" '$1==v{print $4; exit}')
  if [ "$status" != online ]; then
    pg_ctlcluster "$version" "$cluster" start >&2
  fi
else
  bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n1)
  dir=${TMPDIR:-/tmp}/brimvale-pg
  socket_dir=$dir
  port=5439
  if [ ! -f "$dir/PG_VERSION" ]; then
    mkdir -p "$dir" && chown postgres "$dir"
    as_postgres "$bin/initdb" -D "$dir" -A trust -U postgres >&2
  fi
  if ! as_postgres "$bin/pg_ctl" -D "$dir" status >/dev/null 2>&1; then
    as_postgres "$bin/pg_ctl" -D "$dir" -l "$dir/server.log" -w \
      -o "-k $dir -p $port -c listen_addresses=''" start >&2
  fi
fi

psql_admin() { as_postgres psql -h "$socket_dir" -p "$port" -d postgres -v ON_ERROR_STOP=1 -qtA "$@"; }
for _ in $(seq 1 30); do psql_admin -c 'SELECT 1' >/dev/null 2>&1 && break; sleep 1; done

if [ "$(psql_admin -c "SELECT 1 FROM pg_roles WHERE rolname = '$user'")" != 1 ]; then
  psql_admin -c "CREATE ROLE \"$user\" LOGIN" >&2
fi
if [ "$(psql_admin -c "SELECT 1 FROM pg_database WHERE datname = '$db'")" != 1 ]; then
  psql_admin -c "CREATE DATABASE $db OWNER \"$user\"" >&2
fi

echo "postgresql:///$db?host=$socket_dir&port=$port"
