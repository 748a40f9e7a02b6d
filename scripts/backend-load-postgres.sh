#!/usr/bin/env bash
# Reports per second into PostgreSQL with one and with two backends (48 clients in all), and
# into SQLite with two backends on one file, on a throw-away PostgreSQL server.
# Usage: bash scripts/backend-load-postgres.sh [build dir]   (needs Debian's postgresql)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
key=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["appKey"])' "$root/assets/backend/settings.json")
bin=$(ls -d /usr/lib/postgresql/*/bin | tail -n 1)
work=$(mktemp -d)
as=()
if [ "$(id -u)" = 0 ]; then chown nobody "$work"; as=(runuser -u nobody --); fi  # postgres refuses root
"${as[@]}" "$bin/initdb" -D "$work/data" -U globbit --auth=trust -E UTF8 >/dev/null
pgport=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
"${as[@]}" "$bin/pg_ctl" -D "$work/data" -l "$work/pg.log" -w -o "-p $pgport -k $work -c listen_addresses=127.0.0.1" start >/dev/null
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    "${as[@]}" "$bin/pg_ctl" -D "$work/data" -m fast -w stop >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
uri=postgresql://globbit@127.0.0.1:$pgport/postgres

# Starts $1 backends on store $2; their ports in $ports.
start() {
    ports=()
    for i in $(seq "$1"); do
        "$build/server/globbit-backend" --port 0 --db "$2" >"$work/out$i" 2>"$work/err$i" &
        pids+=($!)
        for _ in $(seq 100); do
            p=$(sed -n 's|.*http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/out$i")
            [ -n "$p" ] && break
            sleep 0.05
        done
        ports+=("$p")
    done
}
stop() { for p in "${pids[@]}"; do kill "$p"; wait "$p" || true; done; pids=(); }
load() {  # 48 clients shared among the running backends, 24,000 reports in all
    local n=${#ports[@]}
    for p in "${ports[@]}"; do
        "$build/tools/backendload/globbit-backend-load" --port "$p" --key "$key" --clients $((48 / n)) \
            --requests $((24000 / n)) &
    done
    wait $(jobs -p | grep -v -F -f <(printf '%s\n' "${pids[@]}")) || true
}

echo "== PostgreSQL, one backend"; start 1 "$uri"; load; stop
echo "== PostgreSQL, two backends"; start 2 "$uri"; load; stop
echo "== SQLite, two backends on one file"; start 2 "$work/r.sqlite"; load; stop
echo "stored in PostgreSQL (rows, distinct keys, table size):"
"${as[@]}" psql -h "$work" -p "$pgport" -U globbit -d postgres -Atc \
    "select count(*), count(distinct idempotency_key), pg_size_pretty(pg_total_relation_size('reports')) from reports"
echo "stored in SQLite: $(sqlite3 "$work/r.sqlite" 'select count(*) from reports')"
