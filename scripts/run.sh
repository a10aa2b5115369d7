#!/bin/bash
# Installs what is missing, builds the program, prepares a working folder with
# the shipped question bank and an empty results log, and starts the program
# there. The folder (default: work/ in the project) keeps its results log
# between runs; an existing bank or log is never overwritten.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="${1:-$root/work}"

"$root/scripts/install-deps.sh" run
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESTER_BENCHMARKS=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target Tester

mkdir -p "$work"
[ -e "$work/rainbow.bmp" ] || cp "$root/data/rainbow.bmp" "$work/rainbow.bmp"
[ -e "$work/temp.txt" ] || : > "$work/temp.txt"
echo "Working folder: $work (results log: $work/temp.txt)"
cd "$work"
exec "$root/build/app/Tester"
