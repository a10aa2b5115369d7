#!/bin/bash
# Installs what is missing, builds, and runs every test: once in a plain build,
# once in the Windows build (cross-built with MinGW-w64, run under Wine), once
# under AddressSanitizer and UndefinedBehaviorSanitizer, then short fuzzing
# runs of the question-file loader, the bank tool's GIFT and Aiken readers and
# the results-log reader.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"

"$root/scripts/install-deps.sh"

cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESTER_BENCHMARKS=ON
cmake --build "$root/build" -j"$jobs"
ctest --test-dir "$root/build" --output-on-failure -j"$jobs"

cmake -S "$root" -B "$root/build-win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build-win" -j"$jobs"
ctest --test-dir "$root/build-win" --output-on-failure -j"$jobs"

cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DTESTER_SANITIZE=ON -DTESTER_BENCHMARKS=OFF
cmake --build "$root/build-asan" -j"$jobs"
ctest --test-dir "$root/build-asan" --output-on-failure -j"$jobs"

"$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-30}"
# The bank tool's readers, briefly.
FUZZ_TARGET=giftreader "$root/scripts/fuzz.sh" "${FUZZ_READER_SECONDS:-10}"
FUZZ_TARGET=aikenreader "$root/scripts/fuzz.sh" "${FUZZ_READER_SECONDS:-10}"
FUZZ_TARGET=resultslog "$root/scripts/fuzz.sh" "${FUZZ_RESULTS_SECONDS:-5}"
