#!/bin/bash
# Draws the program icon (a ticked answer sheet) at 32 x 32 and 16 x 16 in 16 colours.
# The PNGs are checked in; run this only to change the picture. Needs ImageMagick.
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/app/icons"
mkdir -p "$out"
draw() {  # size, scale
    local s=$1 k=$2
    convert -size "${s}x${s}" xc:none \
        -fill '#1f4fa8' -stroke '#0b2a66' -draw "roundrectangle 0,0 $((s-1)),$((s-1)) $((3*k)),$((3*k))" \
        -fill white -stroke none -draw "rectangle $((6*k)),$((4*k)) $((25*k)),$((27*k))" \
        -fill '#a6caf0' -draw "rectangle $((9*k)),$((8*k)) $((22*k)),$((9*k))" \
        -fill '#a6caf0' -draw "rectangle $((9*k)),$((13*k)) $((22*k)),$((14*k))" \
        -stroke '#20a020' -strokewidth $((3*k)) -fill none \
        -draw "polyline $((10*k)),$((19*k)) $((14*k)),$((23*k)) $((24*k)),$((11*k))" \
        -scale "$((s))x$((s))" -colors 16 -type Palette "PNG8:$out/tester-$s.png"
}
draw 32 1
convert -size 32x32 "$out/tester-32.png" -resize 16x16 -colors 16 "PNG8:$out/tester-16.png"
