#!/bin/bash
# The question editor's benchmarks, in a Release build in build-bench
# (BUILD_DIR overrides): keystroke to budget, problems and preview painted
# (p50, p99 against a 60 Hz frame), and start-up to the painted list against
# the student's program's start-up, under Xvfb + openbox in a D-Bus session.
# Figures only; no pass or fail.
#   scripts/bench-editor.sh [KEYSTROKES] [--runs N]
set -euo pipefail

source "$(dirname "$0")/bench-build.sh"
bench_build editor_bench_programs

keys=200
if [[ ${1:-} =~ ^[0-9]+$ ]]; then keys=$1; shift; fi
QT_QPA_PLATFORM=offscreen "$build/bench/editor/bench_editor_keys" "$keys" 2>/dev/null
command -v dbus-run-session >/dev/null || { echo "dbus-run-session is missing (package dbus)" >&2; exit 1; }
exec dbus-run-session -- /usr/bin/python3 "$root/bench/editor/run_editor_startup.py" \
    --tester "$build/app/Tester" --editor "$build/tools/tester-editor" \
    --launcher "$build/bench/startup/startup_launcher" --bank "$root/data/rainbow.bmp" "$@"
