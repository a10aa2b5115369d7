#!/bin/bash
# Builds the question-file fuzzer with clang in build-fuzz and runs it for
# SECONDS (default 60). The corpus stays in build-fuzz/corpus between runs and
# crashing inputs land in build-fuzz/findings. Exits non-zero on a finding.
#   scripts/fuzz.sh [SECONDS] [extra libFuzzer options...]
set -euo pipefail

seconds=${1:-60}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
corpus=$build/corpus
findings=$build/findings
log=$build/fuzz.log

if [ ! -f "$build/CMakeCache.txt" ]; then
    generator=()
    command -v ninja >/dev/null && generator=(-G Ninja)
    cmake -S "$root/tests/fuzz" -B "$build" "${generator[@]}" \
        -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target fuzz_questionfile make_fuzz_seeds >/dev/null

mkdir -p "$corpus" "$findings"
if [ -z "$(ls -A "$corpus")" ]; then
    "$build/make_fuzz_seeds" "$corpus"
fi

status=0
"$build/fuzz_questionfile" "$corpus" \
    -max_total_time="$seconds" -max_len=12000 -timeout=10 \
    -artifact_prefix="$findings/" -print_final_stats=1 "$@" >"$log" 2>&1 || status=$?

if [ "$status" -ne 0 ]; then
    tail -n 40 "$log"
    echo "----"
    grep -E "^(first|second) load:|^==== loader fuzz finding|ERROR: |runtime error:|table index" "$log" | head -n 20 || true
    echo "fuzz: FINDING (exit $status); full log: $log"
    grep -o "Test unit written to .*" "$log" || true
    echo "rerun it with: $build/fuzz_questionfile FILE"
    exit "$status"
fi
grep -E "^#[0-9]+[[:space:]]+DONE" "$log" | tail -n 1
grep -E "^stat::" "$log"
echo "fuzz: no findings in ${seconds}s (corpus: $(ls "$corpus" | wc -l) inputs, log: $log)"
