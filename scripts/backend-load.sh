#!/usr/bin/env bash
# Load figures for the reference backend (release build): requests/s with 1, 12 and 48
# clients on kept-alive and new connections, repeated runs that must end without a crash,
# and the backend's memory and honest latency under a slowloris and a chunked-body flood.
# Usage: bash scripts/backend-load.sh [build dir] [runs]   (defaults: build/release 10)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
runs=${2:-10}
backend=$build/server/globbit-backend
load=$build/tools/backendload/globbit-backend-load
key=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["appKey"])' "$root/assets/backend/settings.json")
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

start_backend() {
    rm -f "$work"/reports.sqlite*
    "$backend" --port 0 --db "$work/reports.sqlite" >"$work/out" 2>"$work/err" &
    pid=$!
    for _ in $(seq 100); do
        port=$(sed -n 's|.*http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/out")
        [ -n "$port" ] && return 0
        sleep 0.05
    done
    echo "backend did not start"; cat "$work/err"; exit 1
}
rss_kib() { awk '/^VmRSS/ {print $2}' "/proc/$pid/status"; }
peak_kib() { awk '/^VmHWM/ {print $2}' "/proc/$pid/status"; }
stop_backend() { kill "$pid"; wait "$pid" || { echo "backend exited with $?"; return 1; }; }

echo "== throughput (24,000 reports each)"
for mode in "" "--new-connections"; do
    for clients in 1 12 48; do
        start_backend
        "$load" --port "$port" --key "$key" --clients "$clients" --requests 24000 $mode
        stop_backend
    done
done

echo "== $runs runs of 24,000 reports, 48 clients, new connections"
crashes=0
for run in $(seq "$runs"); do
    start_backend
    "$load" --port "$port" --key "$key" --clients 48 --requests 24000 --new-connections || true
    kill -0 "$pid" 2>/dev/null || crashes=$((crashes + 1))
    stop_backend || crashes=$((crashes + 1))
done
echo "crashes: $crashes of $runs runs"

echo "== slowloris: 200 slow clients, honest reports from 4 clients"
start_backend
echo "idle RSS: $(rss_kib) KiB"
"$load" --port "$port" --key "$key" --clients 4 --requests 2000 --slow-clients 200
echo "RSS after: $(rss_kib) KiB, peak $(peak_kib) KiB"
stop_backend

echo "== flood: 8 endless chunked bodies, honest reports from 4 clients"
start_backend
"$load" --port "$port" --key "$key" --clients 4 --requests 2000 --flood-clients 8
echo "RSS after: $(rss_kib) KiB, peak $(peak_kib) KiB"
stop_backend
