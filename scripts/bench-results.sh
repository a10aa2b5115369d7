#!/bin/bash
# Builds the results reader and its benchmark as a Release build in
# build-bench and runs it: the summary and the table of three 200,000-block
# logs (a class of 30, 40,000 students in 40 groups, and 199,000 students in
# 40 groups) against the floor of reading each log line by line, in time and
# peak memory.
# Extra arguments go to Google Benchmark (e.g. --benchmark_repetitions=10).
set -euo pipefail

source "$(dirname "$0")/bench-build.sh"
bench_build bench_results tester-results

exec "$build/bench/results/bench_results" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true "$@"
