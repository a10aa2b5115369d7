#!/bin/bash
# Takes the README's screenshots of the built program under Xvfb and openbox:
# the start window, a task, the end state and the information box.
#   scripts/screenshots.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tester="$root/${1:-build}/app/Tester"
out="$root/docs"
display=:59
work="$(mktemp -d)"
cleanup() { kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"; }
pids=()
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 & pids+=($!)
sleep 0.5

cp "$root/data/rainbow.bmp" "$work/" && : > "$work/temp.txt"
(cd "$work" && exec "$tester") >/dev/null 2>&1 & pids+=($!)

frame() { xwininfo -id "$1" -children | awk '/Parent window id/{print $4}'; }
window() { for _ in $(seq 100); do w=$(xdotool search --onlyvisible --name "$1" | head -1) && [ -n "$w" ] && { echo "$w"; return; }; sleep 0.1; done; exit 1; }

w1=$(window '^Тестирование по ТИС$'); sleep 0.5
import -window "$(frame "$w1")" "$out/start-window.png"
xdotool mousemove --window "$w1" 300 280 click 1
w2=$(window 'Транспортным'); sleep 0.5
xdotool mousemove --window "$w2" 16 212 click 1; sleep 0.2
import -window "$(frame "$w2")" "$out/test-window-task.png"
for _ in $(seq 34); do xdotool mousemove --window "$w2" 500 420 click 1; sleep 0.05; done; sleep 0.3
import -window "$(frame "$w2")" "$out/test-window-end.png"
xdotool mousemove --window "$w2" 500 340 click 1
box=$(window '^Tester$'); sleep 0.5
import -window "$(frame "$box")" "$out/information-box.png"
xdotool windowactivate --sync "$box" key Return
echo "screenshots in $out"
