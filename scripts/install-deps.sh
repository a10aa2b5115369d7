#!/bin/bash
# Installs what building and running (`run`) or also testing (`test`, the
# default) need on Debian 12. Installs only what is missing.
set -euo pipefail
packages=(cmake g++ make qt6-base-dev qt6-base-dev-tools fonts-liberation)
if [ "${1:-test}" = test ]; then
    packages+=(
        clang libclang-rt-14-dev libbenchmark-dev                 # fuzzer, benchmarks
        xvfb openbox xdotool wmctrl x11-utils x11-apps imagemagick file  # real-window tests
    )
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    SUDO=; [ "$(id -u)" -eq 0 ] || SUDO=sudo
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
