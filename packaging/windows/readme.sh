#!/bin/sh
# The read-me for Windows from README-ru.txt: the version filled in, UTF-8
# with a byte-order mark and lines ending in CR LF, which Notepad reads on
# every Windows.
#   readme.sh VERSION README-ru.txt OUT
set -eu
{ printf '\357\273\277'; sed "s/@VERSION@/$1/g; s/\$/\r/" "$2"; } >"$3"
