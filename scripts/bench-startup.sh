#!/bin/bash
# Start-up benchmark: builds Tester, the minimal Qt program and the launcher in
# release mode, then times both programs' start-up under Xvfb + openbox and
# prints the medians and the ratios Tester/minimal. Figures only; no pass/fail.
#
#   scripts/bench-startup.sh [--runs N] [--warmup N]
#
# BUILD_DIR (default build-bench) chooses the build folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTESTER_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target startup_bench_programs >/dev/null

exec /usr/bin/python3 "$root/bench/startup/run_startup_bench.py" \
    --tester "$build/app/Tester" \
    --minimal "$build/bench/startup/startup_minimal" \
    --launcher "$build/bench/startup/startup_launcher" \
    "$@"
