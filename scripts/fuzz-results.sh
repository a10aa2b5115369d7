#!/bin/bash
# Builds the results-log reader's fuzzer with clang in build-fuzz (beside the
# question-file fuzzer) and runs it for SECONDS (default 60). The corpus stays
# in build-fuzz/corpus-results between runs, starting from a few logs written
# here; crashing inputs land in build-fuzz/findings-results. Exits non-zero
# on a finding.
#   scripts/fuzz-results.sh [SECONDS] [extra libFuzzer options...]
set -euo pipefail

seconds=${1:-60}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
corpus=$build/corpus-results
findings=$build/findings-results
log=$build/fuzz-results.log

if [ ! -f "$build/CMakeCache.txt" ]; then
    generator=()
    command -v ninja >/dev/null && generator=(-G Ninja)
    cmake -S "$root/tests/fuzz" -B "$build" "${generator[@]}" \
        -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target fuzz_resultslog >/dev/null

mkdir -p "$corpus" "$findings"
if [ -z "$(ls -A "$corpus")" ]; then
    # The first byte of an input sets the fuzzer's piece size.
    block() {
        printf 'Студент %s\r\nгруппа %s\r\nНомер билета - %s\r\nчисло правильных ответов = %s\r\nпроцент правильных ответов = %s\r\n******\r\n' "$@"
    }
    { printf '\x07'; block 'Иванов И.И.' 'ТС-21' 3 30 88; block 'Петров' '2004' 0 17 50; } \
        | iconv -f UTF-8 -t CP1251 >"$corpus/two-blocks"
    { printf '\x02'; printf 'заметка'; block 'Обрыв' 'TC21' 1 2; block '' '' 0 0 0; } \
        | iconv -f UTF-8 -t CP1251 >"$corpus/glued-and-cut"
    { printf '\x05'; block 'Сидоров' 'ТС21' 9 34 100 | tr -d '\r'; } >"$corpus/utf8-lf"
    { printf '\x03\xff\xfe'; block 'Смирнова' 'ТС-22' 255 0 0 | iconv -f UTF-8 -t UTF-16LE; } >"$corpus/utf16"
fi

status=0
"$build/fuzz_resultslog" "$corpus" \
    -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -artifact_prefix="$findings/" -print_final_stats=1 "$@" >"$log" 2>&1 || status=$?

if [ "$status" -ne 0 ]; then
    tail -n 40 "$log"
    echo "----"
    grep -E "^==== results-log fuzz finding|ERROR: |runtime error:" "$log" | head -n 20 || true
    echo "fuzz-results: FINDING (exit $status); full log: $log"
    grep -o "Test unit written to .*" "$log" || true
    echo "rerun it with: $build/fuzz_resultslog FILE"
    exit "$status"
fi
grep -E "^#[0-9]+[[:space:]]+DONE" "$log" | tail -n 1
grep -E "^stat::" "$log"
echo "fuzz-results: no findings in ${seconds}s (corpus: $(ls "$corpus" | wc -l) inputs, log: $log)"
