#!/bin/bash
# Builds the loader benchmark as a Release build in build-bench and runs it.
# Extra arguments go to Google Benchmark (e.g. --benchmark_repetitions=10).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-bench

if [ ! -f "$build/CMakeCache.txt" ]; then
    generator=()
    command -v ninja >/dev/null && generator=(-G Ninja)
    cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
        -DTESTER_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$build" --target bench_loader >/dev/null

# Repetitions give a median for the ratio; the per-run lines are left out.
exec "$build/bench/loader/bench_loader" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true "$@"
