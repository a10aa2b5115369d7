#!/bin/bash
# Builds a fuzzer with clang in build-fuzz and runs it for SECONDS (default
# 60): FUZZ_TARGET=questionfile (the default, the program's loader),
# giftreader or aikenreader (the bank tool's readers), moodlexml, containers
# (documents and spreadsheets) or typedtext (marked text and CSV), the bank
# tool's import of other programs' files, resultslog (the
# results reader's log reader, starting from a few logs written here), or
# bankdocument (the question editor's opening of a file). The
# corpus stays in build-fuzz between runs and crashing inputs land in
# build-fuzz/findings.
# Exits non-zero on a finding.
#   [FUZZ_TARGET=NAME] scripts/fuzz.sh [SECONDS] [extra libFuzzer options...]
set -euo pipefail

seconds=${1:-60}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
target=${FUZZ_TARGET:-questionfile}
max_len=12000
case "$target" in
    questionfile) corpus=$build/corpus; log=$build/fuzz.log ;;
    giftreader|aikenreader) corpus=$build/corpus-$target; log=$build/fuzz-$target.log ;;
    resultslog) corpus=$build/corpus-results; log=$build/fuzz-results.log; max_len=4096 ;;
    bankdocument) corpus=$build/corpus-editor; log=$build/fuzz-editor.log ;;
    moodlexml|typedtext) corpus=$build/corpus-$target; log=$build/fuzz-$target.log; max_len=65536 ;;
    containers) corpus=$build/corpus-$target; log=$build/fuzz-$target.log; max_len=262144 ;;
    *) echo "fuzz.sh: unknown FUZZ_TARGET $target" >&2; exit 2 ;;
esac
findings=$build/findings

if [ ! -f "$build/CMakeCache.txt" ]; then
    generator=()
    command -v ninja >/dev/null && generator=(-G Ninja)
    cmake -S "$root/tests/fuzz" -B "$build" "${generator[@]}" \
        -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target "fuzz_$target" make_fuzz_seeds

# Logs as the program writes them and as they are found; the first byte of an
# input sets the fuzzer's piece size.
results_log_seeds() {
    block() {
        printf 'Студент %s\r\nгруппа %s\r\nНомер билета - %s\r\nчисло правильных ответов = %s\r\nпроцент правильных ответов = %s\r\n******\r\n' "$@"
    }
    { printf '\x07'; block 'Иванов И.И.' 'ТС-21' 3 30 88; block 'Петров' '2004' 0 17 50; } \
        | iconv -f UTF-8 -t CP1251 >"$1/two-blocks"
    { printf '\x02'; printf 'заметка'; block 'Обрыв' 'TC21' 1 2; block '' '' 0 0 0; } \
        | iconv -f UTF-8 -t CP1251 >"$1/glued-and-cut"
    { printf '\x05'; block 'Сидоров' 'ТС21' 9 34 100 | tr -d '\r'; } >"$1/utf8-lf"
    { printf '\x03\xff\xfe'; block 'Смирнова' 'ТС-22' 255 0 0 | iconv -f UTF-8 -t UTF-16LE; } >"$1/utf16"
}

# seeds CORPUS PREFIX BYTE...: the seed files PREFIX-* with the byte before each.
seeds() {
    local to=$1
    shift
    while (($#)); do
        for seed in "$root/tests/fuzz/seeds/$1"-*; do
            [ -e "$seed" ] || continue
            { printf "\\x0$2"; cat "$seed"; } >"$to/$(basename "$seed")"
        done
        shift 2
    done
}

mkdir -p "$corpus" "$findings"
if [ -z "$(ls -A "$corpus")" ]; then
    case "$target" in
        questionfile) "$build/make_fuzz_seeds" "$corpus" ;;
        giftreader) cp "$root/tests/data/rainbow.gift.txt" "$root/tests/fuzz/seeds/"*.gift "$corpus/" ;;
        aikenreader) cp "$root/tests/data/rainbow.aiken.txt" "$root/tests/fuzz/seeds/"*.aiken "$corpus/" ;;
        resultslog) results_log_seeds "$corpus" ;;
        # A seed's first byte chooses the format (fuzz_import.cpp): 0, the
        # target's first format, and so on; the last, the guess.
        moodlexml) seeds "$corpus" moodle-xml 0 ;;
        containers) seeds "$corpus" docx 0 odt 1 xlsx 2 ods 3 ;;
        typedtext) seeds "$corpus" text 0 csv 1 ;;
        # The editor opens what the loader and the readers read.
        bankdocument) "$build/make_fuzz_seeds" "$corpus"
                      cp "$root/data/rainbow.bmp" "$root/data/questions.txt" "$root/tests/data/"*.txt \
                         "$root/tests/fuzz/seeds/"* "$corpus/" ;;
    esac
fi

status=0
"$build/fuzz_$target" "$corpus" \
    -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
    -artifact_prefix="$findings/" -print_final_stats=1 "$@" >"$log" 2>&1 || status=$?

if [ "$status" -ne 0 ]; then
    tail -n 40 "$log"
    echo "----"
    grep -E "^(first|second) load:|^==== (loader|quiz reader|import|results-log|editor) fuzz finding|ERROR: |runtime error:|table index" "$log" | head -n 20 || true
    echo "fuzz: FINDING (exit $status); full log: $log"
    grep -o "Test unit written to .*" "$log" || true
    echo "rerun it with: $build/fuzz_$target FILE"
    exit "$status"
fi
grep -E "^#[0-9]+[[:space:]]+DONE" "$log" | tail -n 1
grep -E "^stat::" "$log"
echo "fuzz ($target): no findings in ${seconds}s (corpus: $(ls "$corpus" | wc -l) inputs, log: $log)"
