#!/usr/bin/env bash
# Installs the Debian packages the build needs; does nothing when all are present.
# `install-deps.sh fuzz` adds what the fuzz targets need: clang 14 and its libFuzzer.
set -euo pipefail
PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libimgui-dev fonts-dejavu-core
  librecast-dev libglm-dev nlohmann-json3-dev libcli11-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev xvfb xauth xdotool libgl1-mesa-dri
  gnuplot-nox
)
[ "${1:-}" = fuzz ] && PACKAGES+=(clang-14 libclang-rt-14-dev)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "install-deps: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
