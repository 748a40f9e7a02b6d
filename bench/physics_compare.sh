#!/usr/bin/env bash
# One table of the crowd benchmark: ours, Box2D 2.4.1 (physics_bench) and Box2D v3.1 with one
# worker and with all workers (physics_v3_bench). Each ratio divides by ours as measured in the
# same executable run. Extra arguments go to both benchmarks, e.g.
#   bash bench/physics_compare.sh build/release --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
# BEFORE=path/to/an/older/physics_bench adds a column of that build's own world, run in between.
set -euo pipefail
build=${1:-build/release}
shift || true
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$build/bench/physics_bench" "$@" > "$out/241.txt"
if [[ -n "${BEFORE:-}" ]]; then
    "$BEFORE" --benchmark_filter=PhysicsWorld "$@" > "$out/before.txt"
fi
if [[ -x "$build/bench/physics_v3_bench" ]]; then
    "$build/bench/physics_v3_bench" "$@" > "$out/v3.txt"
else
    echo "physics_v3_bench was not built (no Box2D v3.1.1 source beside the checkout): v3 columns empty"
    : > "$out/v3.txt"
fi

awk -v before="${BEFORE:+1}" '
    FILENAME ~ /241.txt$/ && $1 == "SUMMARY-241" { ours[$2] = $3; b241[$2] = $4; n[$2] = 1 }
    FILENAME ~ /v3.txt$/ && $1 == "SUMMARY-V3" { ours3[$2] = $3; one[$2] = $4; all[$2] = $5; n[$2] = 1 }
    # An older build prints its table only: "enemies ours box2d ..." rows.
    FILENAME ~ /before.txt$/ && $1 ~ /^[0-9]+$/ && $2 ~ /^[0-9.]+$/ { old[$1] = $2 }
    function r(a, b) { return (a > 0 && b > 0) ? sprintf("%.1fx", b / a) : "-" }
    function v(x) { return x > 0 ? sprintf("%.3f", x) : "-" }
    END {
        printf "median ms per 0.02 s step; ratios = other / ours of the same run\n"
        printf "%7s %9s %9s %9s %9s %9s %8s %8s %8s", "N", "ours", "(ours v3)", "b2d 2.4.1", "v3 1w", "v3 all", "2.4.1/us", "v3-1/us", "v3-all/us"
        if (before) printf " %9s %8s", "before", "before/us"
        printf "\n"
        for (k in n) keys[++m] = k + 0
        for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (keys[j] < keys[i]) { t = keys[i]; keys[i] = keys[j]; keys[j] = t }
        for (i = 1; i <= m; i++) {
            k = keys[i]
            printf "%7d %9s %9s %9s %9s %9s %8s %8s %8s", k, v(ours[k]), v(ours3[k]), v(b241[k]), v(one[k]), v(all[k]),
                   r(ours[k], b241[k]), r(ours3[k], one[k]), r(ours3[k], all[k])
            if (before) printf " %9s %8s", v(old[k]), r(ours[k], old[k])
            printf "\n"
        }
    }' "$out/241.txt" "$out/v3.txt" $( [[ -n "${BEFORE:-}" ]] && echo "$out/before.txt" )
