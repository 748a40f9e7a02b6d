#!/usr/bin/env bash
# Fuzzes the backend's request checks (envelope, JSON record, sign, clock window, stored
# fields) with libFuzzer under ASan/UBSan, outside the default build and CI.
# Usage: bash scripts/fuzz-backend.sh [runs]   (default 1000000)
# A crash leaves its input in build/fuzz/crashes/; turn it into a case of the backend tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-1000000}
build=$root/build/fuzz
if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DGLOBBIT_FUZZ=ON -DGLOBBIT_BUILD_TESTS=OFF -DGLOBBIT_BUILD_BENCH=OFF \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
fi
cmake --build "$build" -j"${FUZZ_JOBS:-4}" --target backend_request_fuzzer
corpus=$build/corpus/backend_request
mkdir -p "$corpus" "$build/crashes"
# Seeds: a signed report and a configuration request as the game sends them.
python3 - "$corpus" <<'PY'
import sys, os
def varint(n):
    out = b""
    while True:
        b = n & 0x7F; n >>= 7
        out += bytes([b | (0x80 if n else 0)])
        if not n: return out
def field(tag, payload): return bytes([tag]) + varint(len(payload)) + payload
def envelope(data, path, ts=1700000000):
    return b"\x08\x01" + field(0x12, data) + b"\x18" + varint(ts) + field(0x6A, path)
seeds = {
    "report": b"\x03" + envelope(b'{"event":"Start","params":"eyJxdW9ydmFfaWQiOiJ1In0=","ext":"e30="}', b"index/reportEvent"),
    "config": b"\x02" + envelope(b'{"Version":"1.0.6"}', b"index/getConfig"),
    "nested": b"\x03" + envelope(b'{"event":"x","params":[[[[{"a":[1]}]]]]}', b"index/reportEvent"),
}
for name, data in seeds.items():
    open(os.path.join(sys.argv[1], name), "wb").write(data)
PY
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$build/server/backend_request_fuzzer" -runs="$runs" -max_len=8192 -timeout=10 \
    -artifact_prefix="$build/crashes/" "$corpus" 2>&1 | tail -n 15
echo "crash inputs: $(find "$build/crashes" -type f | wc -l)"
