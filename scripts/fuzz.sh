#!/bin/bash
# Builds a fuzzer with clang in build-fuzz and runs it for SECONDS (default
# 60): FUZZ_TARGET=questionfile (the default, the program's loader),
# giftreader or aikenreader (the bank tool's readers). The corpus stays in
# build-fuzz between runs and crashing inputs land in build-fuzz/findings.
# Exits non-zero on a finding.
#   [FUZZ_TARGET=NAME] scripts/fuzz.sh [SECONDS] [extra libFuzzer options...]
set -euo pipefail

seconds=${1:-60}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
target=${FUZZ_TARGET:-questionfile}
case "$target" in
    questionfile) corpus=$build/corpus; log=$build/fuzz.log ;;
    giftreader|aikenreader) corpus=$build/corpus-$target; log=$build/fuzz-$target.log ;;
    *) echo "fuzz.sh: unknown FUZZ_TARGET $target" >&2; exit 2 ;;
esac
findings=$build/findings

if [ ! -f "$build/CMakeCache.txt" ]; then
    generator=()
    command -v ninja >/dev/null && generator=(-G Ninja)
    cmake -S "$root/tests/fuzz" -B "$build" "${generator[@]}" \
        -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target "fuzz_$target" make_fuzz_seeds >/dev/null

mkdir -p "$corpus" "$findings"
if [ -z "$(ls -A "$corpus")" ]; then
    case "$target" in
        questionfile) "$build/make_fuzz_seeds" "$corpus" ;;
        giftreader) cp "$root/tests/data/rainbow.gift.txt" "$root/tests/fuzz/seeds/"*.gift "$corpus/" ;;
        aikenreader) cp "$root/tests/data/rainbow.aiken.txt" "$root/tests/fuzz/seeds/"*.aiken "$corpus/" ;;
    esac
fi

status=0
"$build/fuzz_$target" "$corpus" \
    -max_total_time="$seconds" -max_len=12000 -timeout=10 \
    -artifact_prefix="$findings/" -print_final_stats=1 "$@" >"$log" 2>&1 || status=$?

if [ "$status" -ne 0 ]; then
    tail -n 40 "$log"
    echo "----"
    grep -E "^(first|second) load:|^==== (loader|quiz reader) fuzz finding|ERROR: |runtime error:|table index" "$log" | head -n 20 || true
    echo "fuzz: FINDING (exit $status); full log: $log"
    grep -o "Test unit written to .*" "$log" || true
    echo "rerun it with: $build/fuzz_$target FILE"
    exit "$status"
fi
grep -E "^#[0-9]+[[:space:]]+DONE" "$log" | tail -n 1
grep -E "^stat::" "$log"
echo "fuzz ($target): no findings in ${seconds}s (corpus: $(ls "$corpus" | wc -l) inputs, log: $log)"
