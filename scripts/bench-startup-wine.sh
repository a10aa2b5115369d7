#!/bin/bash
# Start-up of the Windows program under Wine against a Win32 window with one
# label showing the same instruction text: launches both in turn on one Xvfb
# display with openbox and one Wine server, and prints the times until the
# window is mapped and until it shows its text, the peak memory and the
# ratios. Figures only; no pass or fail.
#   scripts/bench-startup-wine.sh [--runs N] [--warmup N] [--settle MS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

source "$root/scripts/bench-build.sh"
bench_build startup_launcher
launcher=$build/bench/startup/startup_launcher

win=$root/build-win-bench
cmake -S "$root" -B "$win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$win" -j"$(nproc)" --target Tester startup_win32_label >/dev/null

export WINEPREFIX=$win/wineprefix WINEDEBUG=-all
# The prefix with the tests' fonts (scripts/lib/wine-fonts.reg); the benchmark
# starts its own Wine server.
"$root/scripts/wine-run.sh" --start
"$root/scripts/wine-run.sh" --stop
exec /usr/bin/python3 "$root/bench/startup/run_startup_bench.py" \
    --tester "$win/winapp/Tester.exe" \
    --label "$win/startup_win32_label.exe" \
    --launcher "$launcher" \
    --runner /usr/lib/wine/wine64 \
    --memory-goal 1.10 \
    "$@"
