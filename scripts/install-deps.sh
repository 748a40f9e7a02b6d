#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need.
# Idempotent: packages already present are skipped, and `apt-get update`
# runs only when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-format
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libimgui-dev libglm-dev libstb-dev
  nlohmann-json3-dev libprotobuf-dev protobuf-compiler libssl-dev
  libcurl4-openssl-dev libcpp-httplib-dev libsqlite3-dev sqlite3 zlib1g-dev libpq-dev postgresql
  libspdlog-dev libfmt-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev libbox2d-dev
  chromium  # the backend events page is checked in headless Chromium
  xvfb xauth fonts-comfortaa fonts-dejavu-core fonts-wqy-microhei imagemagick librsvg2-bin
  python3-clang-14  # tools/unused/find_unused_engine_functions.py parses the sources with libclang
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
