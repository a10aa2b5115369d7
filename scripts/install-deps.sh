#!/bin/bash
# Installs what building, running and testing need on Debian 12. Idempotent.
set -euo pipefail
packages=(
    cmake g++ make qt6-base-dev qt6-base-dev-tools fonts-liberation   # build and run
    clang libclang-rt-14-dev libbenchmark-dev                          # fuzzer, benchmarks
    xvfb openbox xdotool x11-utils x11-apps imagemagick file           # real-window tests
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    SUDO=; [ "$(id -u)" -eq 0 ] || SUDO=sudo
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
