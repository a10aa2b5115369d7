#!/bin/bash
# The zip edition: a folder Tester with the program, the shipped bank, an
# empty results log, the read-me as Windows reads it and the teacher's tools,
# which work on the folder they are in.
#   make-zip.sh OUT.zip Tester.exe rainbow.bmp README-ru.txt TOOL.exe...
set -euo pipefail
out=$(realpath -m "$1")
exe=$2 bank=$3 readme=$4
shift 4
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/Tester"
cp "$exe" "$stage/Tester/Tester.exe"
cp "$bank" "$stage/Tester/rainbow.bmp"
: >"$stage/Tester/temp.txt"
cp "$readme" "$stage/Tester/README-ru.txt"
for tool in "$@"; do
    cp "$tool" "$stage/Tester/"
done
rm -f "$out"
(cd "$stage" && python3 -m zipfile -c "$out" Tester)
