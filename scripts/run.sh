#!/bin/bash
# Installs what is missing, builds the program and starts it in a working
# folder (default: work/ in the project) with the shipped question bank and an
# empty results log; an existing bank or log there is never overwritten.
#
# Without a display (no DISPLAY, or Wayland without XWayland) it runs a
# demonstration instead: the real program in a virtual display (Xvfb and
# openbox) in a scratch folder, a whole test taken through its windows, four
# pictures saved in demo/ (TESTER_DEMO_DIR changes that) and the block the test
# appended to the results log printed.
#
# One line per step; the full output goes to a log file, named on failure.
# TESTER_RUN_PROGRAM names an already built program: then nothing is installed
# or built (the demonstration's own test uses this).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="${1:-$root/work}"
program="${TESTER_RUN_PROGRAM:-}"
demo_dir="${TESTER_DEMO_DIR:-$root/demo}"
log="$(mktemp "${TMPDIR:-/tmp}/tester-run.XXXXXX.log")"

. "$root/scripts/lib/steps.sh"

# Decided before anything is installed: which display, if any, the program gets.
if [ -n "${DISPLAY:-}" ]; then
    mode=display
elif [ -n "${WAYLAND_DISPLAY:-}" ]; then
    echo "Wayland without XWayland (DISPLAY is not set), and Tester needs X11: running a demonstration in a virtual display instead."
    mode=demo
else
    echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): running a demonstration in a virtual display instead."
    mode=demo
fi

if [ -z "$program" ]; then
    tasks=(run)
    [ "$mode" = display ] || tasks+=(demo)
    # On failure it says why itself: the log's last lines, or, where it
    # cannot install, the missing packages and the command that installs them.
    "$root/scripts/install-deps.sh" --log "$log" "${tasks[@]}" || exit $?
    step "$log" "Configuring the build" \
        cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESTER_BENCHMARKS=OFF || fail_with "$log" 15
    step "$log" "Building the program" cmake --build "$root/build" -j"$(nproc)" --target Tester || fail_with "$log" 15
    program="$root/build/app/Tester"
fi

if [ "$mode" = display ]; then
    mkdir -p "$work"
    [ -e "$work/rainbow.bmp" ] || cp "$root/data/rainbow.bmp" "$work/rainbow.bmp"
    [ -e "$work/temp.txt" ] || : >"$work/temp.txt"
    rm -f "$log"
    echo "Starting Tester in $work (results log: $work/temp.txt)"
    # Under Wayland the program runs through XWayland: it places its windows
    # and counts their activations on X11.
    [ -z "${WAYLAND_DISPLAY:-}" ] || export QT_QPA_PLATFORM=xcb
    cd "$work"
    exec "$program"
fi

[ -z "${1:-}" ] || echo "(The demonstration uses a scratch folder; $work is not touched.)"
mkdir -p "$demo_dir"
rm -f "$demo_dir"/[1-4]-*.png
block="$demo_dir/results-block.txt"
step "$log" "Taking a whole test in a virtual display (Xvfb + openbox)" \
    python3 "$root/tests/gui/take_test.py" --program "$program" --bank "$root/data/rainbow.bmp" \
    --shots "$demo_dir" --output "$block" || fail_with "$log" 15
rm -f "$log"
echo "Pictures in $demo_dir/:"
for picture in "$demo_dir"/[1-4]-*.png; do
    echo "    $(basename "$picture")"
done
echo "The block the test appended to the results log temp.txt (Windows-1251 there, UTF-8 here):"
sed 's/^/    /' "$block"
