#!/bin/bash
# Draws the package's hicolor icons (16 to 256 pixels) from tester.svg. The
# PNGs are checked in; run this only after changing the picture. Needs
# ImageMagick. (The program's own 16-colour window icons in app/icons are drawn
# by scripts/make-icon.sh.)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
for size in 16 32 48 64 128 256; do
    # The SVG is 32 units wide: render at the density that makes it $size pixels.
    convert -background none -density $((72 * size / 32)) "$here/tester.svg" \
        -resize "${size}x${size}!" -strip "PNG32:$here/tester-$size.png"
done
