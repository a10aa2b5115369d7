#!/bin/bash
# No program the project builds may look for libraries in the folder it is
# started in, or along any relative path: the working folder of a test is one
# students can write to.
#   check_library_search.sh BUILD_DIR PROGRAM PLANTED_LIBRARY
# 1. Every ELF executable under BUILD_DIR has no RPATH/RUNPATH entry that is
#    empty or relative ($ORIGIN and absolute folders are fine).
# 2. PROGRAM, started in a folder that holds PLANTED_LIBRARY under the name
#    libQt6Widgets.so.6, never tries that folder and never loads the library.
set -u
build=$1 program=$(realpath "$2") planted=$3
status=0

while IFS= read -r -d '' file; do
    [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
    paths=$(readelf -d "$file" 2>/dev/null | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]$/\2/p')
    [ -n "$paths" ] || continue
    IFS=: read -r -a entries <<<"$paths:"
    for entry in "${entries[@]}"; do
        case "$entry" in
            /* | '$ORIGIN' | '$ORIGIN'/* | '${ORIGIN}' | '${ORIGIN}'/*) ;;
            *) echo "FAIL: $file searches '${entry:-<empty: the current folder>}' (${paths})"; status=1; break ;;
        esac
    done
done < <(find "$build" -type f -perm -u+x -print0)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$planted" "$work/libQt6Widgets.so.6"
: > "$work/temp.txt"
(cd "$work" && LD_DEBUG=libs QT_QPA_PLATFORM=offscreen timeout 3 "$program") >/dev/null 2>"$work/ld.log"
ran=$?
if grep -E "trying file=" "$work/ld.log" | grep -vE "trying file=/" | grep -q .; then
    echo "FAIL: the loader tried relative paths:"; grep -E "trying file=" "$work/ld.log" | grep -vE "trying file=/" | head -5
    status=1
fi
if grep -q "trying file=$work/" "$work/ld.log"; then
    echo "FAIL: the loader tried the working folder:"; grep "trying file=$work/" "$work/ld.log" | head -5
    status=1
fi
if [ -e "$work/PLANTED_LIBRARY_LOADED" ]; then
    echo "FAIL: the planted library was loaded"
    status=1
fi
# Still running when the time ran out (124): it started with the system's Qt.
if [ "$ran" -ne 124 ]; then
    echo "FAIL: the program did not start normally (status $ran):"; grep -v "^ *[0-9]*:" "$work/ld.log" | tail -5
    status=1
fi
[ "$status" -eq 0 ] && echo "no program searches the working folder or a relative path for libraries"
exit "$status"
