#!/usr/bin/env bash
# Runs the same benchmarks of two builds one after the other, in rounds (old, new, old, new ...),
# and prints the median real time of each benchmark for both and their ratio, so a change can be
# shown to keep its figures on a noisy machine.
#
#   bash bench/compare_builds.sh OLD_BENCH_DIR NEW_BENCH_DIR [rounds]
#   e.g. bash bench/compare_builds.sh /tmp/old/bench build/release/bench 3
#
# BENCHES overrides the list: "name:filter name:filter" (filter as --benchmark_filter).
# A benchmark that times nothing (e.g. one that found no data) shows a dash in its row.
set -euo pipefail
old=$1
new=$2
rounds=${3:-3}
# A copied build folder finds no data files of its own: point it at this tree's (the game's
# benchmarks fail without them and would drop out of the table).
export GLOBBIT_DATA_DIR=${GLOBBIT_DATA_DIR:-$(cd "$(dirname "$0")/.." && pwd)/assets}
benches=${BENCHES:-"engine_core_bench:. tween_bench:. physics_bench:PhysicsWorld(Crowd/(2000|10000)|Queries) run_bench:RunFrame skill_bench:SkillFrame/(0|4)/"}
work=$(mktemp -d "${TMPDIR:-/tmp}/globbit-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT

for round in $(seq "$rounds"); do
  for entry in $benches; do
    name=${entry%%:*}
    filter=${entry#*:}
    for side in old new; do
      dir=$old
      [ "$side" = new ] && dir=$new
      "$dir/$name" --benchmark_filter="$filter" --benchmark_out_format=json \
        --benchmark_out="$work/$side-$name-$round.json" > /dev/null 2>&1
    done
  done
  echo "compare_builds: round $round of $rounds done" >&2
done

python3 - "$work" <<'EOF'
import json, pathlib, statistics, sys
work = pathlib.Path(sys.argv[1])
times = {}
for path in sorted(work.glob("*.json")):
    side = path.name.split("-", 1)[0]
    for b in json.loads(path.read_text())["benchmarks"]:
        if b.get("run_type") == "aggregate":
            continue
        if b.get("error_occurred"):
            print(f"{side} {b['name']}: {b.get('error_message', 'failed')}", file=sys.stderr)
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
        times.setdefault(b["name"], {}).setdefault(side, []).append(b["real_time"] * scale)
print(f"{'benchmark':58} {'old ms':>10} {'new ms':>10} {'new/old':>8}")
for name, sides in times.items():
    if "old" not in sides or "new" not in sides:
        continue
    o, n = statistics.median(sides["old"]), statistics.median(sides["new"])
    ratio = f"{n / o:8.3f}" if o > 0 else f"{'-':>8}"  # a benchmark that timed nothing
    print(f"{name:58} {o:10.4f} {n:10.4f} {ratio}")
EOF
