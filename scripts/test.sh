#!/bin/bash
# Installs what is missing, builds, and runs every test suite: the tests of a
# plain build, of the Windows build (cross-built with MinGW-w64, run under
# Wine) and of a build under AddressSanitizer and UndefinedBehaviorSanitizer,
# then short fuzzing runs of the question-file loader, the bank tool's
# readers (GIFT, Aiken, Moodle XML, the zip containers of documents and
# spreadsheets, marked text and CSV), the results-log reader and the
# question editor's opening of files.
#
# Every suite runs even when another fails. Each prints one line (passed,
# failed or skipped, with its counts and time) and keeps its whole output in
# build-logs/SUITE.log; a failed suite also prints what failed and why. The
# last line counts the suites: "N passed, M failed". The status is non-zero
# when anything failed.
#
#   TESTER_SUITES="linux windows"   run only these suites (the others are skipped):
#                                   linux, windows, sanitizers, fuzz-loader,
#                                   fuzz-gift, fuzz-aiken, fuzz-moodle, fuzz-containers,
#                                   fuzz-typed, fuzz-results, fuzz-editor
#   FUZZ_SECONDS, FUZZ_READER_SECONDS, FUZZ_RESULTS_SECONDS   how long each fuzzer runs
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
logs="$root/build-logs"
. "$root/scripts/lib/steps.sh"

mkdir -p "$logs"
rm -f "$logs"/*.log
# A package this release lacks (status 4) is named there; every suite still
# runs, and those that need it fail with their reasons.
deps_status=0
"$root/scripts/install-deps.sh" --log "$logs/install.log" || deps_status=$?
[ "$deps_status" -eq 0 ] || [ "$deps_status" -eq 4 ] || exit "$deps_status"

suites_passed=0
suites_failed=0
summary=()

# A suite's line, kept for the summary at the end as well.
report() {
    local name=$1 result=$2 detail=$3
    local line="$name: $result${detail:+ ($detail)}"
    echo "== $line"
    summary+=("$line")
    case "$result" in
        passed) suites_passed=$((suites_passed + 1)) ;;
        failed) suites_failed=$((suites_failed + 1)) ;;
    esac
}

wanted() {
    [ -z "${TESTER_SUITES:-}" ] || [[ " $TESTER_SUITES " == *" $1 "* ]]
}

# ctest's counts from a suite's log: "N tests: P passed, F failed, S skipped".
ctest_counts() {
    local log=$1 total skipped failed
    total=$(grep -aoE 'tests failed out of [0-9]+' "$log" | tail -n 1 | grep -oE '[0-9]+$')
    failed=$(grep -aoE '[0-9]+ tests failed out of' "$log" | tail -n 1 | grep -oE '^[0-9]+')
    skipped=$(grep -acE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*Skipped' "$log")
    if [ -z "$total" ]; then
        echo "no test ran"
        return
    fi
    echo "$total tests: $((total - failed - skipped)) passed, $failed failed, $skipped skipped"
}

# The failed tests of a suite, each with the output ctest kept of it.
show_failed_tests() {
    awk '
        /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
            show = ($0 ~ /\*\*\*|Failed|Not Run/) && ($0 !~ /\*\*\*Skipped/)
            lines = 0
            if (show) print "  " $0
            next
        }
        /^ *Start +[0-9]+: / || /^[0-9]+% tests passed/ { show = 0 }
        show && lines++ < 120 { print "    | " $0 }
        show && lines == 120 { print "    | ..." }
    ' "$1"
}

# Why a build failed: its first errors, then the log's last lines.
show_build_failure() {
    echo "  The first errors:"
    grep -aE 'error|Error|warning:' "$1" | head -n 20 | sed 's/^/    | /'
    show_log_tail "$1" 20 | sed 's/^/  /'
}

# ctest_suite NAME LABEL BUILD_DIR CMAKE_ARGS...: configure, build and run ctest.
ctest_suite() {
    local name=$1 label=$2 build=$3 log="$logs/$1.log" started=$SECONDS
    shift 3
    if ! wanted "$name"; then
        report "$label" skipped "not in TESTER_SUITES"
        return
    fi
    echo "== $label"
    if ! step "$log" "  Configuring ($build)" cmake -S "$root" -B "$build" "$@" ||
       ! step "$log" "  Building" cmake --build "$build" -j"$jobs"; then
        show_build_failure "$log"
        report "$label" failed "the build failed, no test ran; $((SECONDS - started)) s; log: $log"
        return
    fi
    local status=0
    step "$log" "  Running the tests" ctest --test-dir "$build" --output-on-failure -j"$jobs" || status=$?
    local counts
    counts=$(ctest_counts "$log")
    if ((status == 0)); then
        report "$label" passed "$counts; $((SECONDS - started)) s"
    else
        show_failed_tests "$log"
        report "$label" failed "$counts; $((SECONDS - started)) s; log: $log"
    fi
}

# fuzz_suite NAME LABEL TARGET SECONDS
fuzz_suite() {
    local name=$1 label=$2 target=$3 seconds=$4 log="$logs/$1.log" started=$SECONDS
    if ! wanted "$name"; then
        report "$label" skipped "not in TESTER_SUITES"
        return
    fi
    echo "== $label, $seconds s"
    if run_logged "$log" env FUZZ_TARGET="$target" "$root/scripts/fuzz.sh" "$seconds"; then
        report "$label" passed "$(grep -a '^fuzz (' "$log" | tail -n 1 |
            sed -E 's/^fuzz \([a-z]+\): no findings in ([0-9]+)s \(corpus: ([0-9]+) inputs.*/no findings, \2 inputs in the corpus/'); $((SECONDS - started)) s"
    else
        show_log_tail "$log" 40 | sed 's/^/  /'
        report "$label" failed "$((SECONDS - started)) s; log: $log"
    fi
}

ctest_suite linux "Linux build" "$root/build" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESTER_BENCHMARKS=ON -DTESTER_PACKAGE_TESTS=ON
# The Windows tools run some of the Linux build's test programs.
ctest_suite windows "Windows build under Wine" "$root/build-win" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESTER_HOST_BUILD="$root/build"
ctest_suite sanitizers "Sanitizer build (ASan, UBSan)" "$root/build-asan" \
    -DCMAKE_BUILD_TYPE=Debug -DTESTER_SANITIZE=ON -DTESTER_BENCHMARKS=OFF -DTESTER_PACKAGE_TESTS=ON
fuzz_suite fuzz-loader "Fuzzing the question-file loader" questionfile "${FUZZ_SECONDS:-30}"
fuzz_suite fuzz-gift "Fuzzing the bank tool's GIFT reader" giftreader "${FUZZ_READER_SECONDS:-10}"
fuzz_suite fuzz-aiken "Fuzzing the bank tool's Aiken reader" aikenreader "${FUZZ_READER_SECONDS:-10}"
fuzz_suite fuzz-moodle "Fuzzing the bank tool's Moodle XML reader" moodlexml "${FUZZ_READER_SECONDS:-10}"
fuzz_suite fuzz-containers "Fuzzing the bank tool's documents and spreadsheets" containers "${FUZZ_READER_SECONDS:-10}"
fuzz_suite fuzz-typed "Fuzzing the bank tool's marked text and CSV" typedtext "${FUZZ_READER_SECONDS:-10}"
fuzz_suite fuzz-results "Fuzzing the results-log reader" resultslog "${FUZZ_RESULTS_SECONDS:-5}"
fuzz_suite fuzz-editor "Fuzzing the question editor's opening of files" bankdocument "${FUZZ_READER_SECONDS:-10}"

echo
echo "Suites:"
printf '  %s\n' "${summary[@]}"
echo "$suites_passed passed, $suites_failed failed"
((suites_failed == 0))
