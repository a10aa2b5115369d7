#!/bin/bash
# Pixel-for-pixel screenshots of both windows (start window, a task, the end
# state, the information box) and the icon, under Xvfb + openbox.
#   scripts/compare-screenshots.sh take DIR [BUILD_DIR]      reference pictures into DIR
#   scripts/compare-screenshots.sh compare DIR [BUILD_DIR]   fresh ones against DIR (compare -metric AE)
# BUILD_DIR defaults to build. Exit status 1 when a picture differs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] || { sed -n '2,6p' "$0" >&2; exit 2; }
mode=$1 dir=$2 build=${3:-$root/build}
exec /usr/bin/python3 "$root/bench/looks/windows_look.py" "$mode" --tester "$build/app/Tester" --dir "$dir"
