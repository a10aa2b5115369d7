#!/bin/bash
# Builds Tester, the minimal Qt program and the launcher as a Release build in
# build-bench (BUILD_DIR overrides) and compares their start-up under Xvfb +
# openbox: medians of the time until the window is mapped and of the peak
# memory, and the ratios Tester/minimal. Figures only; no pass or fail.
#   scripts/bench-startup.sh [--runs N] [--warmup N]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}

if [ ! -f "$build/CMakeCache.txt" ]; then
    generator=()
    command -v ninja >/dev/null && generator=(-G Ninja)
    cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
        -DTESTER_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$build" --target startup_bench_programs >/dev/null

exec /usr/bin/python3 "$root/bench/startup/run_startup_bench.py" \
    --tester "$build/app/Tester" \
    --minimal "$build/bench/startup/startup_minimal" \
    --launcher "$build/bench/startup/startup_launcher" \
    "$@"
