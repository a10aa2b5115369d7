#!/bin/bash
# Builds Tester and the probe as a Release build in build-bench (BUILD_DIR
# overrides) and measures, in the real test window under Xvfb + openbox inside
# a D-Bus session, how long a save and an activation take to reach the
# screen: median and 99th percentile against one frame at 60 Hz.
# Figures only; no pass or fail.
#   scripts/bench-response.sh [--cycles N] [--saves N]
set -euo pipefail

source "$(dirname "$0")/bench-build.sh"
bench_build startup_bench_programs

command -v dbus-run-session >/dev/null || { echo "dbus-run-session is missing (package dbus)" >&2; exit 1; }
exec dbus-run-session -- /usr/bin/python3 "$root/bench/startup/run_response_bench.py" \
    --tester "$build/app/Tester" \
    --probe "$build/bench/startup/response_probe" \
    --bank "$root/data/rainbow.bmp" \
    "$@"
