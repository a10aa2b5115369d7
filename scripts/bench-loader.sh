#!/bin/bash
# Builds the loader benchmark as a Release build in build-bench and runs it.
# Extra arguments go to Google Benchmark (e.g. --benchmark_repetitions=10).
set -euo pipefail

source "$(dirname "$0")/bench-build.sh"
bench_build bench_loader

# Repetitions give a median for the ratio; the per-run lines are left out.
exec "$build/bench/loader/bench_loader" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true "$@"
