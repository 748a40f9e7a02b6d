#!/usr/bin/env bash
# Builds and runs every test of one preset (release by default; "asan" for the
# sanitizer build). Everything the tests need is installed and started here.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
bash scripts/build.sh "$preset"
# Screenshot tests need an X server; a private Xvfb is started when none is there.
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  display=":$((90 + RANDOM % 100))"
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
  export DISPLAY="$display"
  sleep 1
fi
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
if [ "$preset" = "asan" ]; then
  # Tests that open a real window drive the system GL driver, which keeps allocations in
  # libraries it unloads (so they cannot be suppressed by name): leak checking is off for
  # those only; address and undefined-behaviour checks stay on everywhere.
  gl_tests='Renderer|Window|Screenshot|Desktop'
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  ctest --preset "$preset" -j "$(nproc)" -E "$gl_tests"
  ASAN_OPTIONS=detect_leaks=0 ctest --preset "$preset" -j "$(nproc)" -R "$gl_tests"
else
  ctest --preset "$preset" -j "$(nproc)"
fi
