#!/bin/bash
# Builds Tester, the two floor programs (an empty window, and one label showing
# the instruction text) and the launcher as a Release build in build-bench
# (BUILD_DIR overrides), and compares their start-up under Xvfb + openbox
# inside a D-Bus session: the time until the start window is mapped and until
# it shows its texts, and the peak memory, with the ratios of Tester to both
# floors. Figures only; no pass or fail.
#   scripts/bench-startup.sh [--runs N] [--warmup N] [--settle MS]
set -euo pipefail

source "$(dirname "$0")/bench-build.sh"
bench_build startup_bench_programs

# A desktop has a session bus; without one the accessibility bridge spends
# start-up time trying to launch a bus.
command -v dbus-run-session >/dev/null || { echo "dbus-run-session is missing (package dbus)" >&2; exit 1; }
exec dbus-run-session -- /usr/bin/python3 "$root/bench/startup/run_startup_bench.py" \
    --tester "$build/app/Tester" \
    --empty "$build/bench/startup/startup_minimal" \
    --label "$build/bench/startup/startup_label" \
    --launcher "$build/bench/startup/startup_launcher" \
    "$@"
