#!/usr/bin/env bash
# Fails when a C++ source of the project differs from .clang-format. `--fix` rewrites them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh >/dev/null
mapfile -t sources < <(git ls-files '*.cpp' '*.h' '*.hpp' '*.cc')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${sources[@]}"
  exit 0
fi
if ! clang-format --dry-run -Werror "${sources[@]}"; then
  echo "check-format: the files above differ from .clang-format (bash scripts/check-format.sh --fix)" >&2
  exit 1
fi
echo "check-format: ${#sources[@]} sources match .clang-format"
