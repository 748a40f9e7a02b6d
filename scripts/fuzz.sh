#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz": clang 16, ASan + UBSan) and runs each for a
# number of inputs (default 1,000,000), then prints inputs run and crashes found per target.
# Not part of CI: a full pass takes a while. Crashing inputs are kept in build/fuzz/crashes/.
#
#   bash scripts/fuzz.sh [runs] [target...]
#
# Targets: AnswerFuzz (backend answers: Base64, envelope, JSON), HostTextFuzz (host texts),
# DataFileFuzz (Configs.json and Scene.json), StoreRecordFuzz (store rows, stored report lists).
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-1000000}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(AnswerFuzz HostTextFuzz DataFileFuzz StoreRecordFuzz)

# clang 16 (the first Debian clang whose libc++-free C++20 has std::source_location with
# libstdc++ 12) and its fuzzer runtime; installed here, not by install-deps.sh, since the
# build and tests never need them.
for pkg in clang-16 libclang-rt-16-dev; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends clang-16 libclang-rt-16-dev
    break
  fi
done

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake --preset fuzz "${launcher[@]}" >/dev/null
cmake --build --preset fuzz -j"${FUZZ_JOBS:-8}" --target "${targets[@]}"

out=build/fuzz/runs
mkdir -p "$out" build/fuzz/crashes
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
printf '%-16s %12s %8s %s\n' target inputs crashes seconds
for target in "${targets[@]}"; do
  corpus="$out/$target-corpus"
  mkdir -p "$corpus"
  start=$(date +%s)
  marker="$out/$target.started"
  touch "$marker"
  status=0
  # -max_len 4096 keeps one input fast; -timeout catches a hang as a finding.
  "build/fuzz/fuzz/$target" "$corpus" -runs="$runs" -max_len=4096 -timeout=10 \
    -artifact_prefix="build/fuzz/crashes/$target-" >"$out/$target.log" 2>&1 || status=$?
  seconds=$(( $(date +%s) - start ))
  done_runs=$(grep -oE 'Done [0-9]+ runs' "$out/$target.log" | grep -oE '[0-9]+' || true)
  # Only this run's findings: crash files of earlier runs stay in the folder until looked at.
  crashes=$(find build/fuzz/crashes -name "$target-*" -newer "$marker" 2>/dev/null | wc -l)
  printf '%-16s %12s %8s %s\n' "$target" "${done_runs:-stopped (exit $status)}" "$crashes" "$seconds"
done
